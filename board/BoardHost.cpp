#include "board/BoardHost.h"

#include "board/LogicBlock.h"

std::unique_ptr<LogicBlock> StandaloneBoardHost::NewBlock() { return std::make_unique<LogicBlock>(); }
