// Text between the model and Qt. The model keeps every text as Windows-1252
// bytes (the telemetry's own character set: the degree sign is 0xB0); Qt shows
// Unicode. File names are neither: they stay in the local 8-bit encoding.
#pragma once

#include <QString>
#include <string>

QString from_1252(const std::string& bytes);
// Characters that Windows-1252 cannot hold become '?'.
std::string to_1252(const QString& text);
