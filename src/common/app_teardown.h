// SPDX-License-Identifier: GPL-3.0-or-later
// State kept above the application (the viewer's publishing, in station/)
// that the application's reset must end too: its owner registers how to end
// it, and destroying the application context runs every registered step.
#pragma once

using app_teardown = void (*)();

// Registers the step once (registering it again does nothing).
void add_app_teardown(app_teardown step);
// Runs every registered step, the last registered first, and forgets them.
void run_app_teardowns();
