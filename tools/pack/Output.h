#pragma once

#include <string>
#include <vector>

#include "tools/pack/Check.h"

struct InstallPlan;
class CInstaller;

namespace pack {

// "LABEL:LINE: error|warning: TEXT [CODE]", one a line.
std::string FindingsText(const std::string& scriptLabel, const std::vector<Finding>& findings);
std::string FindingsJson(const std::string& scriptLabel, const std::vector<Finding>& findings);

// The plan for a person, and for tools.
std::string PlanText(const CInstaller& job, const InstallPlan& plan);
std::string PlanJson(const CInstaller& job, const InstallPlan& plan);

}  // namespace pack
