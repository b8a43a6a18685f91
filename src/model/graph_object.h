// The record of a graph placed in a band. What an absent attribute means is up to the graph engine.
#pragma once

#include "model/object.h"

struct RvGraphText {
    RvFont font;
    RvAttr backColor, textColor, alignment, format, autoSize, displayExpression;
};

struct RvGraphAxis {
    RvAttr autoScale, displayEveryNLabels, dropLines, frame, label;
    RvAttr majorDivisions, majorGridLine, majorTic;
    RvAttr maximumValue, minimumValue, maxValDateTime, minValDateTime;
    RvAttr minorDivisions, minorGridLine, minorTic;
    RvAttr originLine, primaryLine, roundTo, roundToUnit, scaleType, scaleValue, secondaryLine, shadeBackEdge;
    RvGraphText text, labelText;
};

struct RvGraph : RvObjectOf<RvGraph, RvObjectKind::Graph, RvFramedObject> {
    RvAttr graphType, color, backColor, shadeColor;
    RvAttr series, seriesSort, category, categorySort, values;
    RvAttr title;
    RvAttr perspective, rotation, elevation, depth, spacing, overlapPercent, legend;
    RvGraphAxis categoryAxis, seriesAxis, valuesAxis;
    RvGraphText titleText, pieText, legendText;
    int range = 0;
};
