/*
 * Builds, from a band's designed geometry, a list of views sorted by designed top, each with the
 * indices of the views it hangs directly below, and later moves each view by the growth of those
 * views. The constructor records each view's designed top and bottom and computes the parent links
 * once. apply reads the current Top and Height of parent views and writes only the Top of their
 * dependants. A parent's index is always lower than its dependant's, because the pair loop only
 * links a to b when a < b.
 */
#include "TrpShiftTree.h"

#include "model/TrpBand.h"
#include "model/TrpView.h"

#include <algorithm>
#include <limits>

namespace {
// Positions closer than this count as touching, not overlapping.
constexpr double Epsilon = 1e-4;

// Overlap is the width of the intersection and must exceed Epsilon, so edges that only meet, such
// as 0..10 and 10..20, do not overlap.
bool overlapsHorizontally(double left1, double right1, double left2, double right2) {
    return std::min(right1, right2) - std::max(left1, left2) > Epsilon;
}
} // namespace

TrpShiftTree::TrpShiftTree(const TrpBand& band) {
    // Children that are not views are skipped, and so are views lying wholly outside 0..Width of
    // the band; a view that exactly touches an edge is kept because both tests are strict.
    for (const auto& child : band.objects()) {
        auto* view = dynamic_cast<TrpView*>(child.get());
        if (view == nullptr) {
            continue;
        }
        const double left = view->Left();
        const double right = view->Left() + view->Width();
        if (right < 0 || left > band.Width()) {
            continue;
        }
        // The designed top and bottom are copied now so that apply can compare them with the
        // geometry after views have grown.
        m_nodes.push_back(Node{view, view->Top(), view->Top() + view->Height(), {}});
    }
    // stable_sort keeps the band's child order among views with equal tops, so the same band
    // always gives the same indices.
    std::stable_sort(m_nodes.begin(), m_nodes.end(),
                     [](const Node& a, const Node& b) { return a.top < b.top; });

    const auto leftOf = [this](size_t i) {
        return m_nodes[i].view->Left();
    };
    const auto rightOf = [this](size_t i) {
        return m_nodes[i].view->Left() + m_nodes[i].view->Width();
    };
    // True when lower starts strictly below upper's top and no earlier than upper's designed
    // bottom within Epsilon; for example, upper at 10..30 and lower at 29.99995 still counts as
    // below.
    const auto below = [this](size_t lower, size_t upper) {
        return m_nodes[upper].top < m_nodes[lower].top &&
               m_nodes[lower].top >= m_nodes[upper].bottom - Epsilon;
    };
    // Only direct links are recorded: a becomes b's parent unless a third view c lies below a,
    // above b, and inside the horizontal range that a and b share.
    for (size_t b = 0; b < m_nodes.size(); ++b) {
        for (size_t a = 0; a < b; ++a) {
            if (!below(b, a) || !overlapsHorizontally(leftOf(a), rightOf(a), leftOf(b), rightOf(b))) {
                continue;
            }
            const double sharedLeft = std::max(leftOf(a), leftOf(b));
            const double sharedRight = std::min(rightOf(a), rightOf(b));
            bool blocked = false;
            // For example, with a at 0..10, c at 20..30 and b at 40..50, all spanning x 0..100, c
            // blocks the a–b link, so b's only parent is c.
            for (size_t c = 0; c < m_nodes.size() && !blocked; ++c) {
                blocked = c != a && c != b && below(c, a) && below(b, c) &&
                          overlapsHorizontally(leftOf(c), rightOf(c), sharedLeft, sharedRight);
            }
            if (!blocked) {
                m_nodes[b].parents.push_back(a);
            }
        }
    }
}

void TrpShiftTree::apply() const {
    // Designed tops ascend, so every parent has its final place before its dependants are moved.
    for (const Node& node : m_nodes) {
        if (node.parents.empty() || node.view->ShiftMode() == TrpShiftMode::smDontShift) {
            continue;
        }
        // Starts at minus infinity so that any parent's change wins the max, including a negative
        // one when a parent moved up; lowestBottom instead never drops below 0.
        double shift = -std::numeric_limits<double>::infinity();
        double lowestBottom = 0;
        for (const size_t p : node.parents) {
            const Node& parent = m_nodes[p];
            const double bottom = parent.view->Top() + parent.view->Height();
            // For example, a parent designed to end at 30 that now ends at 45 asks for a shift of
            // 15; a second parent that grew by 5 leaves the shift at 15.
            shift = std::max(shift, bottom - parent.bottom);
            lowestBottom = std::max(lowestBottom, bottom);
        }
        // For example, with a designed top of 50 and parents now ending at 45 and 60, the shift is
        // 10 and the view goes to 60; if the parents ended at 40, the shift is 0.
        if (node.view->ShiftMode() == TrpShiftMode::smWhenOverlapped) {
            // Moves only as far as needed to clear the views above it.
            shift = std::max(0.0, lowestBottom - node.top);
        }
        if (shift != 0) {
            node.view->SetTop(node.top + shift);
        }
    }
}
