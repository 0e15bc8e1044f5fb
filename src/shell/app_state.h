// SPDX-License-Identifier: GPL-3.0-or-later
// One fresh start of the whole application, for tests and tools that run the
// program more than once in one process. Every piece of state the program
// keeps is named here, so a new subsystem state is added in one place.
#pragma once

// Destroys the application context and creates a fresh one: runs the
// teardowns registered from above the application (the viewer's publishing
// and archiving); closes the log and playback files; destroys every window
// with the platform's classes, timers and queue; closes every port and
// forgets attached devices; gives every subsystem's state struct its fresh
// value (the window handles, positions, field controls, unsaved settings,
// port choices, call-backs) and forgets the routed-block listeners; then
// installs the program's resources, call-backs and port mapping. Window
// handles keep counting across it, so an old handle never names a new window.
void reset_app_state();
// Points the three calls against the layers at their definitions
// (common/callbacks/app_callbacks.h); start-up and the reset do it.
void install_app_callbacks();
