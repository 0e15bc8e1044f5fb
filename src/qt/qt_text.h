// SPDX-License-Identifier: GPL-3.0-or-later
// Text between the model and Qt. The model keeps every text as Windows-1252
// bytes (the telemetry's own character set: the degree sign is 0xB0); Qt shows
// Unicode. File names are neither: the model keeps them as the bytes the file
// system holds, and they are decoded and encoded with the locale's file-name
// encoding (QFile::decodeName, encodeName), so "Überflug.DAT" reads as it is
// written and typing it names the same bytes on disk.
#pragma once

#include <QString>
#include <string>

#include "platform/window.h"

QString from_1252(const std::string& bytes);
// Characters that Windows-1252 cannot hold become '?'.
std::string to_1252(const QString& text);

// The text as a static shows it: control characters (and the five bytes that
// Windows-1252 leaves unassigned) as a box one character wide, so that a raw
// block's line feeds and tabs neither break nor widen its line.
QString with_visible_controls(const QString& text);

// A control's text or list entry, in the encoding its record says.
QString from_model(const window_record& control, const std::string& bytes);
std::string to_model(const window_record& control, const QString& text);
