/*
 * Loads, saves and clones a flat record of three values: a project type, a diameter and a focus.
 * Both directions share the same keys.
 */
#include "param/ext/ProjectCtrlData.h"

#include "param/SeriSteps.h"

ProjectCtrlData::ProjectCtrlData() = default;
ProjectCtrlData::ProjectCtrlData(const ProjectCtrlData &other) = default;
ProjectCtrlData::ProjectCtrlData(ProjectCtrlData &&other) noexcept = default;
ProjectCtrlData &ProjectCtrlData::operator=(const ProjectCtrlData &other) = default;
ProjectCtrlData &ProjectCtrlData::operator=(ProjectCtrlData &&other) noexcept = default;
ProjectCtrlData::~ProjectCtrlData() = default;

ProjectCtrlData *ProjectCtrlData::clone() const
{
    // Made with new, so the caller must delete it.
    return new ProjectCtrlData(*this);
}

SdkError ProjectCtrlData::load(const SeriObject &obj)
{
    return SeriLoadSteps(obj)
        .value("nProjectType", nProjectType)
        .value("diameter", diameter)
        .value("fFocus", fFocus)
        .result();
}

// A key changed here must change in load too, or saved records no longer read back.
SdkError ProjectCtrlData::save(SeriObject &obj) const
{
    return SeriSaveSteps(obj)
        .value("nProjectType", nProjectType)
        .value("diameter", diameter)
        .value("fFocus", fFocus)
        .result();
}
