#pragma once
// The Gate and Comp pages are one class, configured for each.
#include "ui/editors/dynamics_page.h"
