// The plan as JSON for other tools, with the same content as its text
// (PlanText.h).
#pragma once

#include <string>

#include "recordtool/Plan.h"

std::string PlanJson(const Plan& plan);
