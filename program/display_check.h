// Whether the X display named by DISPLAY answers, asked before Qt is started:
// Qt aborts with a page of plug-in messages when it cannot connect.
#pragma once

#include <string>

// False only when `display` names a display on this machine (":0", ":1.0",
// "unix:2") whose socket does not accept a connection; a display on another
// host is assumed to answer (Qt reports it if not).
bool localDisplayAnswers(const std::string& display);
