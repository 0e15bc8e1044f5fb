// SPDX-License-Identifier: GPL-3.0-or-later
// The number texts against glibc's snprintf: every format the decoders use,
// over every value a raw byte of a field can give, random doubles of every
// kind, rounding ties, signed zeros, non-finite values and short buffers.
#include "common/number_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

struct float_format {
    const char* printf_format;
    int width;
    int precision;
};
constexpr float_format decoder_formats[] = {
    {"%4.1f", 4, 1}, {"%5.1f", 5, 1}, {"%3.1f", 3, 1}, {"%4.0f", 4, 0}};

// Counts the values whose texts differ and keeps the first few for the report.
class sameness {
public:
    void check(const float_format& f, double value) {
        char expected[400], actual[400];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        const int expected_length =
            std::snprintf(expected, sizeof expected, f.printf_format, value);
#pragma GCC diagnostic pop
        const std::size_t length = fixed_text(actual, sizeof actual, f.width, f.precision, value);
        const bool same =
            expected_length == static_cast<int>(length) && std::strcmp(expected, actual) == 0;
        note(same, [&] {
            return std::string(f.printf_format) + " of " + describe(value) + ": printf \"" +
                   expected + "\", to_chars \"" + actual + "\"";
        });
    }
    void check_all_formats(double value) {
        for (const float_format& f : decoder_formats) {
            check(f, value);
        }
    }
    // `what` describes the case; it is only asked for when the texts differ.
    void note(bool same, const std::function<std::string()>& what) {
        ++checked_;
        if (!same && ++failures_ <= 5) {
            ADD_FAILURE() << what();
        }
    }
    long failures() const {
        return failures_;
    }
    long checked() const {
        return checked_;
    }

private:
    static std::string describe(double value) {
        char text[64];
        std::snprintf(text, sizeof text, "%.17g (%a)", value, value);
        return text;
    }
    long failures_ = 0;
    long checked_ = 0;
};

float single(double value) {
    return static_cast<float>(value);
}

// The decoders' calibrations: each gives the single-precision value shown
// for a raw byte r (0-255) with the format the field uses.
struct calibration {
    const char* name;
    float_format format;
    std::function<float(int r)> value;
};

std::vector<calibration> decoder_calibrations() {
    std::vector<calibration> rows;
    for (const double k : {4.854, 12.135, 24.27}) {
        rows.push_back({"current", decoder_formats[3],
                        [k](int r) { return single(std::max(0.0, (r - 15) * k)); }});
    }
    for (const double k : {0.167, 0.0795, 0.0668, 0.0532, 0.054, 0.0454, 0.0785}) {
        rows.push_back(
            {"voltage", decoder_formats[0], [k](int r) { return single((r - 10) * k); }});
    }
    rows.push_back(
        {"temperature", decoder_formats[1], [](int r) { return single((r - 120) / 1.71); }});
    rows.push_back({"spin", decoder_formats[2], [](int r) { return single(141.54 - 0.968 * r); }});
    // Signed bytes, taken from the raw byte as the frame holds it.
    rows.push_back({"BCR in set point", decoder_formats[0],
                    [](int r) { return single(static_cast<signed char>(r) * 0.1 + 29.1); }});
    rows.push_back({"BCR out set point", decoder_formats[0],
                    [](int r) { return single(static_cast<signed char>(r) * 0.02 + 14.98); }});
    struct square_law {
        int offset;
        double divisor;
        float_format format;
    };
    for (const square_law law :
         {square_law{261, 724, decoder_formats[1]}, square_law{75, 1125, decoder_formats[1]},
          square_law{287, 1796, decoder_formats[0]}, square_law{71, 2465, decoder_formats[0]}}) {
        rows.push_back({"transponder", law.format, [law](int r) {
                            const double d = r - law.offset;
                            return single(d * d / law.divisor);
                        }});
    }
    return rows;
}

}  // namespace

TEST(NumberText, IntegersAsPrintfGivesThem) {
    sameness s;
    char expected[32], actual[32];
    std::vector<int> values = {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    for (int v = -32768; v <= 32767; ++v) {
        values.push_back(v);
    }
    for (const int v : values) {
        std::snprintf(expected, sizeof expected, "%d", v);
        decimal_text(actual, sizeof actual, v);
        s.note(std::strcmp(expected, actual) == 0, [&] { return "%d of " + std::to_string(v); });
        std::snprintf(expected, sizeof expected, "%02d", v);
        zero_padded_text(actual, sizeof actual, 2, v);
        s.note(std::strcmp(expected, actual) == 0, [&] { return "%02d of " + std::to_string(v); });
    }
    EXPECT_EQ(s.failures(), 0) << "of " << s.checked();
}

// Every value a field can show, in its own format and in the others.
TEST(NumberText, EveryRawByteOfEveryFieldAsPrintfGivesIt) {
    sameness s;
    for (const calibration& row : decoder_calibrations()) {
        for (int r = 0; r < 256; ++r) {
            const double value = row.value(r);
            s.check(row.format, value);
            s.check_all_formats(value);
        }
    }
    // The sun angle, from the difference of two signed sensor bytes.
    for (int d = -255; d <= 255; ++d) {
        const double x = d * 3.141592654 / 256;
        s.check_all_formats(single(std::atan(1.732 * std::sin(x)) * 57.3));
    }
    // The powers, products of every current and voltage the window pairs, and
    // the battery's net current, from the BCR output and the consumers.
    const auto current = [](int r, double k) { return single(std::max(0.0, (r - 15) * k)); };
    const auto voltage = [](int r, double k) { return single((r - 10) * k); };
    for (int i = 0; i < 256; ++i) {
        for (int v = 0; v < 256; ++v) {
            const double panels =
                current(i, 12.135) * (static_cast<double>(voltage(v, 0.167)) / 1000.0);
            s.check(decoder_formats[0], single(panels));
            s.check(decoder_formats[0],
                    single(static_cast<double>(current(i, 24.27)) * voltage(v, 0.0795) / 1000));
            s.check(decoder_formats[0],
                    single(static_cast<double>(current(i, 24.27)) * voltage(v, 0.0668) / 1000));
            s.check(decoder_formats[0],
                    single(static_cast<double>(current(i, 4.854)) * voltage(v, 0.0668) / 1000));
            const int small = (i * 7 + v) % 256;
            const double net = static_cast<double>(current(i, 24.27)) - current(v, 24.27) -
                               current(small, 4.854) - current(255 - small, 4.854);
            s.check(decoder_formats[0], single(net));
        }
    }
    EXPECT_EQ(s.failures(), 0) << "of " << s.checked();
}

TEST(NumberText, RandomDoublesAsPrintfGivesThem) {
    sameness s;
    std::mt19937_64 random(20260101);
    std::uniform_real_distribution<double> shown_range(-2000.0, 2000.0);
    std::uniform_real_distribution<double> wide_range(-1e7, 1e7);
    // Any bit pattern: every magnitude, subnormals, infinities and NaNs.
    for (int i = 0; i < 100'000; ++i) {
        const std::uint64_t bits = random();
        double any;
        std::memcpy(&any, &bits, sizeof any);
        s.check(decoder_formats[i % 4], any);
    }
    // Values as the decoders make them (single precision, the range shown)
    // and doubles of the same order.
    for (int i = 0; i < 2'000'000; ++i) {
        s.check(decoder_formats[i % 4], single(shown_range(random)));
    }
    for (int i = 0; i < 500'000; ++i) {
        s.check(decoder_formats[i % 4], wide_range(random));
    }
    EXPECT_EQ(s.failures(), 0) << "of " << s.checked();
}

// Exact ties round to the even digit; their neighbours round away from them.
// A negative value that rounds to zero keeps its sign, as -0.0 itself does.
TEST(NumberText, TiesSignedZerosAndNonFiniteValues) {
    sameness s;
    for (int n = -5000; n <= 5000; ++n) {
        for (const double tie : {(2 * n + 1) / 2.0, (2 * n + 1) / 4.0, (2 * n + 1) / 20.0}) {
            s.check_all_formats(tie);
            s.check_all_formats(std::nextafter(tie, 1e300));
            s.check_all_formats(std::nextafter(tie, -1e300));
        }
    }
    for (const double v : {0.0,
                           -0.0,
                           -0.04,
                           -0.05,
                           -0.049999,
                           -0.5,
                           -0.4,
                           -1e-300,
                           1e-300,
                           -std::numeric_limits<double>::denorm_min(),
                           0.05,
                           0.25,
                           0.35,
                           999.95,
                           9999.5,
                           -999.95,
                           std::numeric_limits<double>::max(),
                           -std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN(),
                           -std::numeric_limits<double>::quiet_NaN()}) {
        s.check_all_formats(v);
    }
    EXPECT_EQ(s.failures(), 0) << "of " << s.checked();

    char text[16];
    fixed_text(text, sizeof text, 4, 1, -0.0);
    EXPECT_STREQ(text, "-0.0");
    fixed_text(text, sizeof text, 5, 1, -0.04);
    EXPECT_STREQ(text, " -0.0");
}

// A buffer too short for the text gets its first size - 1 bytes, as snprintf gives.
TEST(NumberText, ShortBuffersCutAsSnprintfDoes) {
    for (std::size_t size = 1; size <= 8; ++size) {
        char expected[8], actual[8];
        std::snprintf(expected, size, "%5.1f", -12.25);
        EXPECT_EQ(fixed_text(actual, size, 5, 1, -12.25), std::strlen(expected));
        EXPECT_STREQ(actual, expected) << "size " << size;
        std::snprintf(expected, size, "%02d", -7);
        zero_padded_text(actual, size, 2, -7);
        EXPECT_STREQ(actual, expected) << "size " << size;
        std::snprintf(expected, size, "%d", -32768);
        decimal_text(actual, size, -32768);
        EXPECT_STREQ(actual, expected) << "size " << size;
    }
}
