#include "board/QVLBoardMatch3.h"
