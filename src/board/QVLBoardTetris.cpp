#include "board/QVLBoardTetris.h"
