#include "game/game_state.h"
