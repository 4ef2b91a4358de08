// What the wizard needs of its optional about box: load it once, show it, and
// release it. The dlopen bridge implements it; tests use a fake.
#pragma once

class AboutPort {
  public:
    virtual ~AboutPort() = default;
    // True when the about library and its entry were found and loaded.
    virtual bool loadaboutlib() = 0;
    // Shows the about box; returns when it is closed.
    virtual void infobtnClick() = 0;
    virtual void freeaboutlib() = 0;
};
