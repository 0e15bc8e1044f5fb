#include "common/archive_switch.h"

archive_switch archive_option;
