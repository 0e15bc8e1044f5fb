// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/qt_text.h"

#include <QFile>
#include <array>

namespace {

// Unicode of the bytes 0x80 to 0x9F; the five unassigned bytes keep their C1
// code point so that every byte survives a round trip.
constexpr std::array<char16_t, 32> high_block = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t unicode_of(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) {
        return high_block[byte - 0x80];
    }
    return byte;  // ASCII and Latin-1 agree with Windows-1252 everywhere else
}

char byte_of(char16_t code) {
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
        return static_cast<char>(code);
    }
    for (std::size_t i = 0; i < high_block.size(); ++i) {
        if (high_block[i] == code) {
            return static_cast<char>(0x80 + i);
        }
    }
    return '?';
}

}  // namespace

QString from_1252(const std::string& bytes) {
    // Written in place: a list of 60,000 entries converts 60,000 of these.
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (char c : bytes) {
        *out++ = QChar(unicode_of(static_cast<unsigned char>(c)));
    }
    return text;
}

std::string to_1252(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (QChar c : text) {
        bytes.push_back(byte_of(c.unicode()));
    }
    return bytes;
}

QString from_model(const window_record& control, const std::string& bytes) {
    if (control.file_name_text) {
        return QFile::decodeName(QByteArray::fromStdString(bytes));
    }
    return from_1252(bytes);
}

std::string to_model(const window_record& control, const QString& text) {
    if (control.file_name_text) {
        return QFile::encodeName(text).toStdString();
    }
    return to_1252(text);
}

QString with_visible_controls(const QString& text) {
    constexpr char16_t box = 0x25AF;
    QString shown = text;
    for (QChar& c : shown) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u <= 0x9F)) {
            c = QChar(box);
        }
    }
    return shown;
}
