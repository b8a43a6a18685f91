// Makes the objects cloned for one combination of a crosstab refer to each other, and no longer to their originals.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/expression.h"

struct RvObject;
struct RvTableSpec;

class RvExprRefRegistry {
public:
    // `result` is the generated table, and `definition` the one that the originals' column numbers belong to.
    RvExprRefRegistry(const RvTableSpec& result, const RvTableSpec& definition)
        : result_{result}, definition_{definition} {}

    // `expression` stands in for a computed field's own, which the generator installs later. It must stay at its
    // address until redirect() has run.
    void add(RvObject& clone, const RvObject& original, RvAttr* expression = nullptr);
    // A clone that references may be redirected to, whose own attributes stay as they are.
    void addTarget(RvObject& clone, const RvObject& original);

    // Rewrites the clones' attributes and forgets the clones. A reference goes to the clone that holds it where that
    // fits, else to the first one added that does.
    void redirect();

private:
    struct Clone {
        std::shared_ptr<RvObject> object;
        RvAttr* expression;
        std::string originalName;
        int originalColumn;
        bool rewritten = true;
    };

    bool takesColumn(const Clone& target, int column) const;
    RvAttr redirected(const RvAttr& attribute, const Clone& holder) const;

    const RvTableSpec& result_;
    const RvTableSpec& definition_;
    std::vector<Clone> clones_;
};
