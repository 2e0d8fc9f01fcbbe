// The plan as text for a person: the phases in the run's order, each item
// with what the run would do and why.
#pragma once

#include <string>

#include "recordtool/Plan.h"

std::string PlanText(const Plan& plan);
