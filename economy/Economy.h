#pragma once
// The economy as the level meets it: hearts, the item inventory, the shop window and the
// infinite boosters.

#include "economy/GameUserItemManager.h"
#include "economy/HeartManager.h"
#include "economy/InfiniteItemManager.h"
#include "economy/UIShop.h"
