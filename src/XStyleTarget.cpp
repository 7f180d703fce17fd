/*
 * Fixes the target table at construction, asking the window once and only when there is one.
 */
#include "XStyleTarget.h"

#include "norik.h"

XStyleTarget::XStyleTarget(norik* window_) : window(window_), table(window_ ? window_->currentCellTable() : nullptr) {}
