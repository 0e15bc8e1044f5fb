#include "decode_archive_picture.h"

bool write_trend_picture(archive_store&, const trend_request&, const decode_options&,
                         std::string& error) {
    error = "--png is not drawn yet";
    return false;
}
