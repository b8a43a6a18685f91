// A definition with two editable columns and three rows.
#pragma once

inline constexpr const char* kThreeRows = R"(release 6;
recordview(units=1)
detail(height=20)
table(column=(type=long name=id dbname="id") column=(type=char(10) name=name dbname="name"))
data(1, "one", 2, "two", 3, "three",)
column(band=detail id=1 x="0" y="0" width="50" height="18" tabsequence=10 name=id)
column(band=detail id=2 x="60" y="0" width="90" height="18" tabsequence=20 name=name)
)";
