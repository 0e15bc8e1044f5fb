// The viewer's record of a block, equal to what zanvik-decode writes for it.
//
// zanvik-decode keeps the four housekeeping windows and the "Raw" message
// window open all the time, and a record is what they show; some fields keep
// the value of an earlier block (a transmitter's power shows in "B Tx" or
// "L Tx" only while that transmitter is on). The operator of the viewer may
// have any of these windows closed, so the publisher keeps hidden copies of
// them: after each routed block the decode pass runs once more with the
// hidden copies standing in for the windows, and the record is read from
// them. The operator's windows are not touched.
#pragma once

#include <vector>

#include "platform/types.h"
#include "records/block_record.h"

class shadow_displays {
public:
    shadow_displays() = default;
    shadow_displays(const shadow_displays&) = delete;
    shadow_displays& operator=(const shadow_displays&) = delete;
    ~shadow_displays();

    bool open();
    void close();
    // The record of the block routed last (its number is the caller's).
    void read_record(block_record& record);

private:
    void decode_as_opened();
    void decode_into_copies();

    hwnd status_ = 0, navigation_ = 0, power_ = 0, temperature_ = 0, message_ = 0;
    std::vector<hwnd> field_controls_;  // in field table order
    std::vector<hwnd> line_controls_;
};
