// What the settings store needs of a window to remember and restore where it
// was: position, size and state. The wizard's window implements it; tests use
// a plain record.
#pragma once

enum class WindowState { Normal, Minimised, Maximised };

class WindowPlacement {
  public:
    virtual ~WindowPlacement() = default;

    virtual int left() const = 0;
    virtual int top() const = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual WindowState state() const = 0;

    virtual void setLeft(int left) = 0;
    virtual void setTop(int top) = 0;
    virtual void setWidth(int width) = 0;
    virtual void setHeight(int height) = 0;
    virtual void setState(WindowState state) = 0;
};
