#pragma once
// The result of a swap test (ExchangeReslut) is one of the value records the board shares with
// the match controller; it is defined with them.

#include "level/BoardRecords.h"
