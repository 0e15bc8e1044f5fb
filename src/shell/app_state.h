// One fresh start of the whole application, for tests and tools that run the
// program more than once in one process. Every piece of state the program
// keeps is named here, so a new subsystem state is added in one place.
#pragma once

// Closes the log and playback files; destroys every window with the platform's
// classes, timers and queue; closes every port and forgets attached devices;
// empties each subsystem's state, the window handles, the positions, the text
// buffer and the routed-block listeners; and installs the program's resources.
void reset_app_state();
// Points the three calls against the layers at their definitions
// (common/callbacks/app_callbacks.h); start-up and the reset do it.
void install_app_callbacks();
