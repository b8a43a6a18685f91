// The records of crosstabs, nested reports, OLE objects and blob columns.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/object.h"

struct RvCrosstabDef : RvObjectOf<RvCrosstabDef, RvObjectKind::Crosstab, RvObject> {
    RvAttr columns, rows, values;
    std::optional<std::string> sourceNames;
    bool crosstabOnly = false;
    bool dynamic = false;
};

enum class RvReportFlag : uint16_t {
    TrailFooter = 0x4000,
    NewPage = 0x8000,
};

struct RvReport : RvObjectOf<RvReport, RvObjectKind::Report, RvFramedObject> {
    std::optional<std::string> criteria, dataObject;
    std::vector<RvAttr> nestArguments;
    int nestIndex = 0;  // From 1, among the reports in bands of one kind.
    Flags<RvReportFlag> reportFlags = RvReportFlag::TrailFooter;
};

struct RvOle : RvObjectOf<RvOle, RvObjectKind::Ole, RvFramedObject> {
    RvAttr groupBy, target;
    int activation = 1;
    int displayType = 1;
    int contentsAllowed = 2;
    int linkUpdateOptions = 0;
    int binaryIndex = 0;
    int range = 0;
    int type = 0;
    std::optional<std::string> clientName;
    std::shared_ptr<const std::string> contents;  // The stored bytes of the server's object; null without one.
};

struct RvTableBlob : RvObjectOf<RvTableBlob, RvObjectKind::TableBlob, RvFramedObject> {
    std::string table, keyClause;
    RvAttr templateFile, oleClass, clientName;
    int column = 0;
};
