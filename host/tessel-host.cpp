// tessel-host: loads the TesselCustomViews bundle, opens editors on simulated units, renders them,
// runs scripts and writes traces. See host/app/HostCommandLine.h for the command line.

#include "host/app/HostApp.h"

int main(int argc, char** argv) { return HostApp::main(argc, argv); }
