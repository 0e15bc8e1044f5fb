// SPDX-License-Identifier: GPL-3.0-or-later
// --trend with --png: the Trend window's picture of the span, drawn by the
// window's own paint code on Qt's offscreen platform.
#pragma once

#include <string>

#include "archive/trend_query.h"
#include "decode_options.h"

bool write_trend_picture(archive_store& store, const trend_request& request,
                         const decode_options& options, std::string& error);
