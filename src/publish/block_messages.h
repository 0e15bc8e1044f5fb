// SPDX-License-Identifier: GPL-3.0-or-later
// The messages one routed block becomes, under <prefix>/<station>/:
//   raw             the 512 bytes as logged (bit 7 of byte 0 set when the CRC
//                   failed), with the user properties "station", "time" (UTC
//                   reception, ISO 8601 with milliseconds) and "block"; on a
//                   3.1.1 broker on raw/<block>/<time> instead
//   block           the block's JSON record, as zanvik-decode --format jsonl
//                   writes it, with "station" and "time" added at the end
//   latest/<window> retained, for dashboards: the last values of one
//                   housekeeping window (status, navigation, power,
//                   temperature), from a housekeeping block that checked
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "publish/publish_channel.h"
#include "records/block_record.h"

struct block_stamp {
    std::string station;
    std::string time;  // utc_time_text of the reception
    std::uint64_t number = 0;
};

// "2026-01-01T12:00:00.000Z".
std::string utc_time_text(std::chrono::system_clock::time_point when);
// "<prefix>/<station>/<leaf>".
std::string station_topic(const std::string& prefix, const std::string& station,
                          const std::string& leaf);

publish_message raw_message(const std::string& prefix, const block_stamp& stamp,
                            const std::uint8_t* bytes);
publish_message block_message(const std::string& prefix, const block_stamp& stamp,
                              const block_record& record);
// One message per housekeeping window; none for other blocks.
std::vector<publish_message> latest_messages(const std::string& prefix, const block_stamp& stamp,
                                             const block_record& record);
