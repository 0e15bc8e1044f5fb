// SPDX-License-Identifier: GPL-3.0-or-later
// The whole platform layer in one include, for application files.
#pragma once

#include "comm.h"
#include "dialog.h"
#include "file_system.h"
#include "host.h"
#include "message_box.h"
#include "message_loop.h"
#include "messages.h"
#include "paint.h"
#include "profile.h"
#include "timer.h"
#include "types.h"
#include "user_actions.h"
#include "window.h"
#include "window_output.h"
#include "work_area.h"
