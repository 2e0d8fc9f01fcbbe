// The plan as text for a person and as JSON for other tools. Both carry
// the same content.
#pragma once

#include <string>

#include "recordtool/Plan.h"

std::string PlanText(const Plan& plan);
std::string PlanJson(const Plan& plan);
