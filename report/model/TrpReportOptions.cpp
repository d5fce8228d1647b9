/*
 * Holds the report's descriptive options and publishes them as plain field properties; reset
 * brings every field back to its default and stamps both dates with the current time.
 */
#include "TrpReportOptions.h"

#include "core/TrpDateTime.h"

void TrpReportOptions::reset() {
    *this = TrpReportOptions();
    // Assigning a fresh object first clears every field, so the two dates set here are the only
    // non-default values; LastChange copies CreateDate, so both hold the same instant.
    CreateDate = TrpDateTime::now();
    LastChange = CreateDate;
}

const TrpPropertyList& TrpReportOptions::properties() const {
    using K = TrpPropertyKind;
    using C = TrpReportOptions;
    // A null parent means the list holds only these nine fields, with nothing inherited.
    static const TrpPropertyList list(nullptr,
                                      {
                                          TrpProp::field("Author", K::String, &C::Author),
                                          TrpProp::field("CreateDate", K::DateTime, &C::CreateDate),
                                          TrpProp::field("Description", K::Strings, &C::Description),
                                          TrpProp::field("LastChange", K::DateTime, &C::LastChange),
                                          TrpProp::field("Name", K::String, &C::Name),
                                          TrpProp::field("VersionBuild", K::String, &C::VersionBuild),
                                          TrpProp::field("VersionMajor", K::String, &C::VersionMajor),
                                          TrpProp::field("VersionMinor", K::String, &C::VersionMinor),
                                          TrpProp::field("VersionRelease", K::String, &C::VersionRelease),
                                      });
    return list;
}
