// The attribute tables, from which the compiler, Describe, Modify, the syntax writer and the walks below all work.
#pragma once

#include <functional>

#include "model/attributes/attribute.h"

class RvDefinition;
struct RvColumnDesc;
struct RvGroup;
struct RvHtmlSettings;

RvAttributeTable rvAttributesOf(RvObject& object);
// A column object with the table column behind it, as Describe and Modify know them under one name.
RvAttributeTable rvAttributesOf(RvColumn& object, RvColumnDesc& column);
RvAttributeTable rvAttributesOf(RvColumnDesc& column);
RvAttributeTable rvAttributesOf(RvBand& band);
RvAttributeTable rvAttributesOf(RvGroup& group);
RvAttributeTable rvAttributesOf(RvHtmlSettings& html);
// Everything that "recordview." may be followed by.
RvAttributeTable rvAttributesOf(RvDefinition& definition);

// Both visit every attribute value that is present, and let the visitor replace it.
using RvAttrVisitor = std::function<void(RvAttr& value)>;
void rvForEachAttribute(RvObject& object, const RvAttrVisitor& visit);
// Those of the definition itself, of its table, bands and groups; not those of the objects.
void rvForEachOwnAttribute(RvDefinition& definition, const RvAttrVisitor& visit);
