#pragma once
// HostWindowSystems: the window system tessel-host shows editors in with --window (X11).

#include "host/app/HostSession.h"

class HostWindowSystems {
public:
    // Opens the display when called; throws HostError when there is none.
    static HostSession::WindowSystemMaker maker();
};
