#include "recording/recording_state.h"

recording_state recording;
