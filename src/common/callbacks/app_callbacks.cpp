#include "common/callbacks/app_callbacks.h"

app_callbacks callbacks;
