#pragma once
// CComLine: cuts the command line into switches ("/f:", "/i:", ...) and their
// parameters. Items live at positions 1..Count; each text assigned appends.

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/com/text.h"

namespace qm::viewer {

class CComLine {
public:
    CComLine();

    // Parses `text` at once and appends its items.
    void CommandLine(com::TextView text);
    int32_t Count() const;
    // 380 for an index of 0 or below, 9 above Count.
    const com::Text &Param(int32_t index) const;
    const com::Text &Symbol(int32_t index) const;

    // At most this many pieces are looked at per assignment.
    static constexpr int kMaxPieces = 100;

private:
    struct Item {
        com::Text symbol;
        com::Text parameter;
    };
    void ParseCommandLine(com::TextView text);
    void AddSwitch(com::TextView piece);
    const Item &At(int32_t index) const;

    std::vector<Item> items_; // position 0 is the empty item made at creation
};

} // namespace qm::viewer
