// PPMd variant I revision 1: model, sub-allocator and symbol decoding.
#include "engine/codecs/ppmd_model.h"

#include <cstring>
#include <new>
#include <utility>

namespace unpacker {

// A symbol with its frequency and the context that follows it (6 bytes; the
// successor is kept in two halves so the state needs only 2-byte alignment).
struct PpmdModel::State {
    uint8_t symbol;
    // At most 124 between updates in a context with several symbols; the single symbol of a binary
    // context may climb to 196.
    uint8_t freq;
    uint16_t successorLow;
    uint16_t successorHigh;
};

// One context, one 12-byte unit. numStats is the number of symbols minus
// one; a context with one symbol keeps it in place of summFreq and stats.
struct PpmdModel::Context {
    // 0 means a single (binary) symbol and 255 a context holding every byte value.
    uint8_t numStats;
    // Bit 0x10 tells that the symbol leading here was 0x40 or above, 0x08 that the context holds
    // such a symbol, 0x04 that its frequencies were rescaled. The bits are added straight into
    // table indexes, so their positions matter.
    uint8_t flags;
    // The frequencies of all symbols plus a share for the escape. Together with stats it forms the
    // six bytes a single state occupies.
    uint16_t summFreq;
    uint32_t stats;
    // Reference to the next shorter context; 0 marks the root.
    uint32_t suffix;
};

// A free block in the sub-allocator's lists; its stamp marks it as free.
struct PpmdModel::Node {
    // Overlaps the first four bytes of a context or state. Live data cannot equal kEmptyNode
    // there, because neither flags nor a frequency reaches 255.
    uint32_t stamp;
    uint32_t next;
    // Set to 0 while gluing to mark a block that was merged into its neighbour.
    uint32_t units;
};

namespace {

constexpr unsigned kUnitSize = 12;
constexpr unsigned kMaxFreq = 124;
constexpr unsigned kIntBits = 7;
constexpr unsigned kPeriodBits = 7;
constexpr unsigned kBinScale = 1u << (kIntBits + kPeriodBits);
constexpr uint32_t kEmptyNode = 0xFFFFFFFF;
// Binary contexts deeper than this are dropped in a cut-off when nothing follows them.
constexpr unsigned kCutOffKeepOrder = 9;

constexpr uint16_t kInitBinEscape[8] = {0x3CDD, 0x1F3F, 0x59BF, 0x48F3,
                                        0x64A1, 0x5ABC, 0x6632, 0x6051};
constexpr uint8_t kExpEscape[16] = {25, 14, 9, 7, 5, 5, 4, 4, 4, 3, 3, 3, 2, 2, 2, 2};

// Rounded 1/128 of a probability. Adding 128 - mean(p) settles at 16352 and subtracting mean(p)
// stops at 95, so neither the symbol nor the escape ever loses its whole range. For example, 8192
// gives 64 and moves to 8256 or 8128.
unsigned mean(unsigned probability) {
    return (probability + (1u << (kPeriodBits - 2))) >> kPeriodBits;
}

}  // namespace

static_assert(kUnitSize == 12, "units hold one context or two states");

// Fills the tables that depend on neither order nor memory size, so they survive every model
// restart.
PpmdModel::PpmdModel() {
    unsigned k = 0;
    for (unsigned i = 0; i < kIndexCount; ++i) {
        // Size classes step by 1 up to 4 units, by 2 up to 12, by 3 up to 24 and then by 4. A
        // request is rounded up to its class: 5 units take a block of 6, and 13 units a block of
        // 15.
        unsigned step = i >= 12 ? 4 : (i >> 2) + 1;
        do {
            unitsToIndex_[k++] = static_cast<uint8_t>(i);
        } while (--step != 0);
        indexToUnits_[i] = static_cast<uint8_t>(k);
    }

    // Groups the shorter context's symbol count into 1, 2, 3 to 11, and 12 or more. The values are
    // doubled to leave the lowest index bit to prevSuccess_.
    ns2BinaryIndex_[0] = 0 << 1;
    ns2BinaryIndex_[1] = 1 << 1;
    std::memset(ns2BinaryIndex_ + 2, 2 << 1, 9);
    std::memset(ns2BinaryIndex_ + 11, 3 << 1, 256 - 11);

    // Quantises a frequency or a symbol count: 0..4 as they are, then groups
    // of 1, 2, 3, ... values.
    unsigned i = 0;
    for (; i < 5; ++i) {
        ns2Index_[i] = static_cast<uint8_t>(i);
    }
    // Gives 5 for 5, 6 for 6 and 7, 7 for 8 to 10, and so on. Frequency 196 is looked up as 195
    // and lands in row 24, the last row of the binary table.
    for (unsigned m = i, step = 1; i < 260; ++i) {
        ns2Index_[i] = static_cast<uint8_t>(m);
        if (--step == 0) {
            step = ++m - 4;
        }
    }
    // With the shift already at kPeriodBits, decodeInMasked() leaves shift and count alone.
    // Additions to summ do no harm, as escapeEstimate() returns a fixed 1 for this entry.
    dummySee_.shift = kPeriodBits;
    dummySee_.summ = 0;
    dummySee_.count = 64;
}

PpmdModel::~PpmdModel() = default;

bool PpmdModel::allocate(uint32_t size) {
    // One spare unit past the end: the free-block scans may look at the
    // first bytes after the last unit.
    memory_.reset(new (std::nothrow) uint8_t[size_t{size} + 2 * kUnitSize]);
    if (!memory_) {
        return false;
    }
    // Zero there cannot be mistaken for kEmptyNode, so a merge or scan stops at the end of the
    // memory.
    std::memset(memory_.get() + size, 0, 2 * kUnitSize);
    base_ = memory_.get();
    size_ = size;
    return true;
}

// ---- references -----------------------------------------------------------

PpmdModel::Context* PpmdModel::context(uint32_t reference) const {
    // References are byte offsets from base_. Offset 0 lies in the text area, where no context is
    // placed, so it can stand for "none".
    return reinterpret_cast<Context*>(base_ + reference);
}

PpmdModel::State* PpmdModel::stats(const Context* c) const {
    return reinterpret_cast<State*>(base_ + c->stats);
}

// The state lies over summFreq and stats, so neither of those may be read while numStats is 0.
PpmdModel::State* PpmdModel::oneState(Context* c) {
    return reinterpret_cast<State*>(&c->summFreq);
}

uint32_t PpmdModel::successor(const State* s) {
    return s->successorLow | (uint32_t{s->successorHigh} << 16);
}

void PpmdModel::setSuccessor(State* s, uint32_t value) {
    s->successorLow = static_cast<uint16_t>(value);
    s->successorHigh = static_cast<uint16_t>(value >> 16);
}

// ---- sub-allocator --------------------------------------------------------

void PpmdModel::insertNode(void* block, unsigned index) {
    // Overwrites the block's first 12 bytes; anything still needed from it has to be copied out
    // before.
    Node* node = static_cast<Node*>(block);
    node->stamp = kEmptyNode;
    node->next = freeList_[index];
    node->units = indexToUnits(index);
    freeList_[index] = ref(node);
    stamps_[index]++;
}

// The list must not be empty; callers test freeList_ first.
void* PpmdModel::removeNode(unsigned index) {
    Node* node = reinterpret_cast<Node*>(at(freeList_[index]));
    freeList_[index] = node->next;
    stamps_[index]--;
    return node;
}

void PpmdModel::splitBlock(void* block, unsigned oldIndex, unsigned newIndex) {
    unsigned units = indexToUnits(oldIndex) - indexToUnits(newIndex);
    uint8_t* rest = static_cast<uint8_t*>(block) + indexToUnits(newIndex) * kUnitSize;
    unsigned index = unitsToIndex(units);
    // A rest that matches no class is cut in two. Splitting 28 units for 15 leaves 13, which
    // becomes 12 plus 1. The second piece has at most 3 units, and the first four classes hold 1
    // to 4 units, so its units minus one is its class index.
    if (indexToUnits(index) != units) {
        unsigned k = indexToUnits(--index);
        insertNode(rest + k * kUnitSize, units - k - 1);
    }
    insertNode(rest, index);
}

// Merges neighbouring free blocks in two passes: the first empties the lists into one chain and
// joins adjacent blocks, the second sorts the results back into the size classes.
void PpmdModel::glueFreeBlocks() {
    uint32_t head = 0;
    uint32_t* previous = &head;
    // The next merge waits until this many requests have found no block in the larger classes.
    glueCount_ = 1 << 13;
    // The second pass counts the blocks again through insertNode().
    std::memset(stamps_, 0, sizeof stamps_);

    // The root context sits in the top unit and is never free, so only the
    // gap at loUnit needs a guard against gluing into it.
    if (loUnit_ != hiUnit_) {
        reinterpret_cast<Node*>(loUnit_)->stamp = 0;
    }

    for (unsigned i = 0; i < kIndexCount; ++i) {
        uint32_t next = freeList_[i];
        freeList_[i] = 0;
        while (next != 0) {
            Node* node = reinterpret_cast<Node*>(at(next));
            // A block swallowed earlier has 0 units and is not chained, but its next link is
            // intact, so the walk can go on through it.
            if (node->units != 0) {
                *previous = next;
                previous = &node->next;
                for (;;) {
                    // A Node is as large as a unit, so adding the unit count points just behind
                    // the block.
                    Node* following = node + node->units;
                    if (following->stamp != kEmptyNode) {
                        break;
                    }
                    node->units += following->units;
                    // The swallowed block may already be in the chain or still wait in a list;
                    // zero units make both passes skip it.
                    following->units = 0;
                }
            }
            next = node->next;
        }
    }
    *previous = 0;

    while (head != 0) {
        Node* node = reinterpret_cast<Node*>(at(head));
        // Read before the block is inserted, because insertNode() overwrites the link.
        head = node->next;
        unsigned units = node->units;
        if (units == 0) {
            continue;
        }
        // The largest class holds 128 units, so a run of 300 becomes 128, 128 and 44.
        for (; units > 128; units -= 128, node += 128) {
            insertNode(node, kIndexCount - 1);
        }
        unsigned index = unitsToIndex(units);
        if (indexToUnits(index) != units) {
            unsigned k = indexToUnits(--index);
            insertNode(node + k, units - k - 1);
        }
        insertNode(node, index);
    }
}

// Tries, in order, a merge of free blocks when one is due, a split of a larger block, and the
// space between text and units. A null result makes the caller rebuild the model.
void* PpmdModel::allocUnitsRare(unsigned index) {
    if (glueCount_ == 0) {
        glueFreeBlocks();
        if (freeList_[index] != 0) {
            return removeNode(index);
        }
    }
    unsigned i = index;
    do {
        if (++i == kIndexCount) {
            uint32_t bytes = indexToUnits(index) * kUnitSize;
            glueCount_--;
            // The strict comparison leaves at least one byte between the text and the units.
            if (static_cast<uint32_t>(unitsStart_ - text_) > bytes) {
                unitsStart_ -= bytes;
                return unitsStart_;
            }
            return nullptr;
        }
    } while (freeList_[i] == 0);
    void* block = removeNode(i);
    splitBlock(block, i, index);
    return block;
}

// Symbol blocks grow upwards from loUnit_ while contexts grow downwards from hiUnit_, so both
// share one gap until they meet.
void* PpmdModel::allocUnits(unsigned index) {
    if (freeList_[index] != 0) {
        return removeNode(index);
    }
    uint32_t bytes = indexToUnits(index) * kUnitSize;
    if (bytes <= static_cast<uint32_t>(hiUnit_ - loUnit_)) {
        void* block = loUnit_;
        loUnit_ += bytes;
        return block;
    }
    return allocUnitsRare(index);
}

void* PpmdModel::allocContext() {
    if (hiUnit_ != loUnit_) {
        hiUnit_ -= kUnitSize;
        return hiUnit_;
    }
    if (freeList_[0] != 0) {
        return removeNode(0);
    }
    return allocUnitsRare(0);
}

// The result may be a different block, so callers have to store the returned address.
void* PpmdModel::shrinkUnits(void* block, unsigned oldUnits, unsigned newUnits) {
    unsigned oldIndex = unitsToIndex(oldUnits);
    unsigned newIndex = unitsToIndex(newUnits);
    if (oldIndex == newIndex) {
        return block;
    }
    // A free block of the right size lets the old one go back whole instead of being split. The
    // copy comes first because insertNode() writes into the old block.
    if (freeList_[newIndex] != 0) {
        void* moved = removeNode(newIndex);
        std::memcpy(moved, block, newUnits * kUnitSize);
        insertNode(block, oldIndex);
        return moved;
    }
    splitBlock(block, oldIndex, newIndex);
    return block;
}

// Used while pruning to clear the low end of the unit area. A block in its first 16 KiB moves to a
// free block of the same class at a higher address, if the head of that list is one. An empty list
// has head 0 and so leaves the block in place.
void* PpmdModel::moveUnitsUp(void* block, unsigned units) {
    unsigned index = unitsToIndex(units);
    if (static_cast<uint8_t*>(block) > unitsStart_ + 16 * 1024 || ref(block) > freeList_[index]) {
        return block;
    }
    void* moved = removeNode(index);
    std::memcpy(moved, block, units * kUnitSize);
    // A block right at the border is given to the text area by raising unitsStart_ rather than
    // being put in a list.
    if (static_cast<uint8_t*>(block) != unitsStart_) {
        insertNode(block, index);
    } else {
        unitsStart_ += indexToUnits(index) * kUnitSize;
    }
    return moved;
}

void PpmdModel::freeUnits(void* block, unsigned units) {
    insertNode(block, unitsToIndex(units));
}

void PpmdModel::specialFreeUnit(void* block) {
    if (static_cast<uint8_t*>(block) != unitsStart_) {
        insertNode(block, 0);
    } else {
        unitsStart_ += kUnitSize;
    }
}

// Gives the run of free blocks at the bottom of the unit area to the text. The first loop clears
// their stamps and counts them by class; the second takes those blocks out of the free lists.
void PpmdModel::expandTextArea() {
    uint32_t count[kIndexCount] = {};
    // Stops the scan at the unused gap, where an old stamp could otherwise pass for a free block.
    if (loUnit_ != hiUnit_) {
        reinterpret_cast<Node*>(loUnit_)->stamp = 0;
    }
    Node* node = reinterpret_cast<Node*>(unitsStart_);
    for (; node->stamp == kEmptyNode; node += node->units) {
        node->stamp = 0;
        count[unitsToIndex(node->units)]++;
    }
    unitsStart_ = reinterpret_cast<uint8_t*>(node);

    for (unsigned i = 0; i < kIndexCount; ++i) {
        uint32_t* next = &freeList_[i];
        // The count ends the search as soon as the last absorbed block of this class is unlinked,
        // without walking the rest of the list.
        while (count[i] != 0) {
            Node* item = reinterpret_cast<Node*>(at(*next));
            while (item->stamp == 0) {
                *next = item->next;
                item = reinterpret_cast<Node*>(at(*next));
                stamps_[i]--;
                if (--count[i] == 0) {
                    break;
                }
            }
            next = &item->next;
        }
    }
}

// Subtracts the gap, the room left for text and the listed free blocks from the total, so text
// already written counts as used.
uint32_t PpmdModel::usedMemory() const {
    uint32_t freeUnits = 0;
    for (unsigned i = 0; i < kIndexCount; ++i) {
        freeUnits += stamps_[i] * indexToUnits(i);
    }
    return size_ - static_cast<uint32_t>(hiUnit_ - loUnit_) -
           static_cast<uint32_t>(unitsStart_ - text_) - freeUnits * kUnitSize;
}

void PpmdModel::restartAllocator() {
    std::memset(freeList_, 0, sizeof freeList_);
    std::memset(stamps_, 0, sizeof stamps_);
    text_ = base_;
    hiUnit_ = text_ + size_;
    // Seven eighths go to units, rounded down to whole ones, and the rest to text. For 1 MiB that
    // is 10922 * 7 * 12 = 917448 bytes of units and 131128 of text.
    loUnit_ = unitsStart_ = hiUnit_ - size_ / 8 / kUnitSize * 7 * kUnitSize;
    // Zero makes the first request that reaches allocUnitsRare() try a merge.
    glueCount_ = 0;
}

// ---- model ----------------------------------------------------------------

void PpmdModel::start(unsigned maxOrder, Restore restore) {
    maxOrder_ = maxOrder;
    restore_ = restore;
    restartModel();
}

void PpmdModel::restartModel() {
    restartAllocator();
    orderFall_ = maxOrder_;
    // Starts below zero, for instance at -7 for order 6 and at -13 from order 12 upwards. The sign
    // later chooses one half of the binary table.
    runLength_ = initRunLength_ = -static_cast<int32_t>(maxOrder_ < 12 ? maxOrder_ : 12) - 1;
    prevSuccess_ = 0;

    // The root is taken from the very top by hand; it stays there and keeps all 256 symbols
    // through every cut-off.
    hiUnit_ -= kUnitSize;
    Context* root = reinterpret_cast<Context*>(hiUnit_);
    root->suffix = 0;
    root->numStats = 255;
    root->flags = 0;
    // One for each symbol plus one for the escape.
    root->summFreq = 256 + 1;
    State* s = reinterpret_cast<State*>(loUnit_);
    root->stats = ref(s);
    loUnit_ += (256 / 2) * kUnitSize;
    foundState_ = s;
    for (unsigned i = 0; i < 256; ++i) {
        s[i].symbol = static_cast<uint8_t>(i);
        s[i].freq = 1;
        setSuccessor(&s[i], 0);
    }
    minContext_ = maxContext_ = root;

    // Each row of binary probabilities serves a range of frequencies; it
    // starts from the escape estimate for the end of that range.
    for (unsigned row = 0, i = 0; row < 25; ++row) {
        // Leaves i one past the row's last index: row 6 covers 6 and 7, so i becomes 8 and the
        // divisor 9.
        while (ns2Index_[i] == row) {
            ++i;
        }
        for (unsigned k = 0; k < 8; ++k) {
            uint16_t value = static_cast<uint16_t>(kBinScale - kInitBinEscape[k] / (i + 1));
            // The eight start values depend on the low three index bits alone; the flag and
            // run-length bits above them begin with equal estimates.
            for (unsigned m = 0; m < 64; m += 8) {
                binarySumm_[row][k + m] = value;
            }
        }
    }
    // Each row of escape estimators serves a range of symbol counts; it
    // starts from an estimate for the largest count of that range.
    for (unsigned row = 0, n = 0; row < 24; ++row) {
        // For row 0 the loop ends with n = 1, so summ starts at 7 << 3 = 56 and is read back as 7.
        while (ns2Index_[n + 3] == row + 3) {
            ++n;
        }
        for (unsigned k = 0; k < 32; ++k) {
            See& see = see_[row][k];
            see.shift = kPeriodBits - 4;
            see.summ = static_cast<uint16_t>((2 * n + 5) << see.shift);
            see.count = 7;
        }
    }
}

// Halves all frequencies of the current context, keeps them sorted and drops
// symbols whose frequency reaches zero.
void PpmdModel::rescale() {
    Context* mc = minContext_;
    State* first = stats(mc);
    State* s = foundState_;
    // Rotates the found symbol to the front. Callers come here only when its frequency exceeds
    // kMaxFreq, so it stays the largest after halving and foundState_ can be set to the first
    // state at the end.
    if (s != first) {
        State found = *s;
        for (; s != first; --s) {
            s[0] = s[-1];
        }
        *s = found;
    }
    // Every symbol's old frequency is subtracted from the sum, which leaves the escape's share in
    // escFreq.
    unsigned escFreq = mc->summFreq - s->freq;
    s->freq += 4;
    // Below the full order halving rounds up, so a frequency of 1 survives. At full order it
    // rounds down, and such symbols fall to 0 and are dropped.
    unsigned adder = orderFall_ != 0 ? 1 : 0;
    s->freq = static_cast<uint8_t>((s->freq + adder) >> 1);
    unsigned sumFreq = s->freq;

    unsigned i = mc->numStats;
    do {
        escFreq -= (++s)->freq;
        s->freq = static_cast<uint8_t>((s->freq + adder) >> 1);
        sumFreq += s->freq;
        // Insertion step that keeps the states in falling order, so symbols with frequency 0
        // gather at the end.
        if (s[0].freq > s[-1].freq) {
            State moving = *s;
            State* slot = s;
            do {
                slot[0] = slot[-1];
            } while (--slot != first && moving.freq > slot[-1].freq);
            *slot = moving;
        }
    } while (--i != 0);

    if (s->freq == 0) {
        unsigned numStats = mc->numStats;
        do {
            ++i;
        } while ((--s)->freq == 0);
        // Each dropped symbol adds one to the escape, which also keeps escFreq above zero for the
        // division below.
        escFreq += i;
        mc->numStats = static_cast<uint8_t>(mc->numStats - i);
        if (mc->numStats == 0) {
            State only = *first;
            // Twice the frequency over the escape share, rounded up and capped at 41: frequency 10
            // with an escape share of 3 gives 7.
            only.freq = static_cast<uint8_t>((2 * only.freq + escFreq - 1) / escFreq);
            if (only.freq > kMaxFreq / 3) {
                only.freq = kMaxFreq / 3;
            }
            insertNode(first, unitsToIndex((numStats + 2) >> 1));
            // Clearing 0x04 is needed because a binary context's flags share an index with the
            // shorter context's size group, which uses that bit.
            mc->flags = static_cast<uint8_t>((mc->flags & 0x10) + 0x08 * (only.symbol >= 0x40));
            foundState_ = oneState(mc);
            *foundState_ = only;
            return;
        }
        unsigned oldUnits = (numStats + 2) >> 1;
        unsigned newUnits = (mc->numStats + 2) >> 1;
        if (oldUnits != newUnits) {
            mc->stats = ref(shrinkUnits(first, oldUnits, newUnits));
        }
        // The dropped symbols may have been the ones at 0x40 or above, so that bit is worked out
        // again from the rest.
        uint8_t flags = mc->flags & ~0x08;
        s = stats(mc);
        flags |= 0x08 * (s->symbol >= 0x40);
        i = mc->numStats;
        do {
            flags |= 0x08 * ((++s)->symbol >= 0x40);
        } while (--i != 0);
        mc->flags = flags;
    }
    // The escape share is halved too, rounding up: 5 becomes 3.
    mc->summFreq = static_cast<uint16_t>(sumFreq + escFreq - (escFreq >> 1));
    mc->flags |= 0x04;
    foundState_ = stats(mc);
}

// Refits a context after its symbol count changed. oldUnits is the size of its present block, and
// scale 1 also halves the frequencies, rounding up. The context must still have at least two
// symbols.
void PpmdModel::refresh(Context* c, unsigned oldUnits, unsigned scale) {
    unsigned i = c->numStats;
    State* s = static_cast<State*>(shrinkUnits(stats(c), oldUnits, (i + 2) >> 1));
    c->stats = ref(s);
    unsigned flags = (c->flags & (0x10 + 0x04 * scale)) + 0x08 * (s->symbol >= 0x40);
    // summFreq may still include symbols already removed; what they had passes to the escape.
    unsigned escFreq = c->summFreq - s->freq;
    s->freq = static_cast<uint8_t>((s->freq + scale) >> scale);
    unsigned sumFreq = s->freq;
    do {
        escFreq -= (++s)->freq;
        s->freq = static_cast<uint8_t>((s->freq + scale) >> scale);
        sumFreq += s->freq;
        flags |= 0x08 * (s->symbol >= 0x40);
    } while (--i != 0);
    c->summFreq = static_cast<uint16_t>(sumFreq + ((escFreq + scale) >> scale));
    c->flags = static_cast<uint8_t>(flags);
}

// Drops the contexts that only lead into the text area, and everything deeper
// than the model's order; returns the context's new reference (or none).
uint32_t PpmdModel::cutOff(Context* c, unsigned order) {
    if (c->numStats == 0) {
        State* s = oneState(c);
        // A successor below unitsStart_ is a text position or 0, not a context. Real ones are
        // pruned recursively, to a depth of at most maxOrder_.
        if (at(successor(s)) >= unitsStart_) {
            if (order < maxOrder_) {
                setSuccessor(s, cutOff(context(successor(s)), order + 1));
            } else {
                setSuccessor(s, 0);
            }
            if (successor(s) != 0 || order <= kCutOffKeepOrder) {
                return ref(c);
            }
        }
        // Returning 0 makes the calling level clear the link to the freed context.
        specialFreeUnit(c);
        return 0;
    }

    unsigned units = (c->numStats + 2u) >> 1;
    // Moved before any state pointer is taken, because the block's address may change here.
    c->stats = ref(moveUnitsUp(stats(c), units));
    State* first = stats(c);
    int last = c->numStats;
    // Runs backwards so that the state swapped in from the end has already been handled. States
    // without a context behind them collect after index last.
    for (State* s = first + last; s >= first; --s) {
        if (at(successor(s)) < unitsStart_) {
            State* end = first + last--;
            setSuccessor(s, 0);
            std::swap(*s, *end);
        } else if (order < maxOrder_) {
            setSuccessor(s, cutOff(context(successor(s)), order + 1));
        } else {
            setSuccessor(s, 0);
        }
    }

    // The root (order 0) only loses its links; its symbols all stay.
    if (last != c->numStats && order != 0) {
        c->numStats = static_cast<uint8_t>(last);
        if (last < 0) {
            freeUnits(first, units);
            specialFreeUnit(c);
            return 0;
        }
        if (last == 0) {
            c->flags = static_cast<uint8_t>((c->flags & 0x10) + 0x08 * (first->symbol >= 0x40));
            *oneState(c) = *first;
            freeUnits(first, units);
            // Scales the frequency down for a binary context: 5 becomes 2 and 124 becomes 16.
            oneState(c)->freq = static_cast<uint8_t>((oneState(c)->freq + 11u) >> 3);
        } else {
            // A sum above 16 times the index of the last kept symbol also halves the frequencies.
            refresh(c, units, c->summFreq > 16 * static_cast<unsigned>(last) ? 1 : 0);
        }
    }
    return ref(c);
}

// Called when memory or text space ran out while updating: undoes the
// partial update from the longest context down to c1 and rebuilds the model.
void PpmdModel::restoreModel(Context* c1) {
    ++rebuilds_;
    if (restore_ == Restore::Restart) {
        restartModel();
        return;
    }
    // Discards all text. Successors that still point into it are cleared by the cut-off, or vanish
    // if the model restarts below.
    text_ = base_;
    Context* c = maxContext_;
    for (; c != c1; c = context(c->suffix)) {
        // These contexts already received the new symbol as their last state, so lowering the
        // count removes it again. One that was binary before gets its state back and gives up the
        // unit.
        if (--c->numStats == 0) {
            State* s = stats(c);
            c->flags = static_cast<uint8_t>((c->flags & 0x10) + 0x08 * (s->symbol >= 0x40));
            *oneState(c) = *s;
            specialFreeUnit(s);
            oneState(c)->freq = static_cast<uint8_t>((oneState(c)->freq + 11u) >> 3);
        } else {
            // numStats is already lowered, hence + 3 for the size the block had with the removed
            // symbol.
            refresh(c, (c->numStats + 3u) >> 1, 0);
        }
    }
    // From c1 down to minContext_ nothing was added yet; these contexts are only aged.
    for (; c != minContext_; c = context(c->suffix)) {
        if (c->numStats == 0) {
            State* s = oneState(c);
            s->freq = static_cast<uint8_t>(s->freq - (s->freq >> 1));
        } else if ((c->summFreq += 4) > 128 + 4 * c->numStats) {
            refresh(c, (c->numStats + 2u) >> 1, 1);
        }
    }

    // With less than half the memory in use the model starts afresh instead of being pruned.
    if (usedMemory() < (size_ >> 1)) {
        restartModel();
        return;
    }
    while (maxContext_->suffix != 0) {
        maxContext_ = context(maxContext_->suffix);
    }
    // Pruning starts at the root and repeats until at most three quarters of the memory are used.
    // A context that loses its followers in one pass can itself be dropped in the next.
    do {
        cutOff(maxContext_, 0);
        expandTextArea();
    } while (usedMemory() > 3 * (size_ >> 2));
    glueCount_ = 0;
    // maxContext_ is now the root, so the full order has to be climbed again. The callers of
    // updateModel() then copy it to minContext_.
    orderFall_ = maxOrder_;
}

// Turns a text position into real contexts. States in ever shorter contexts that share
// foundState_'s successor are collected, then each gets a one-symbol context. skip leaves out
// foundState_, whose link the caller sets; s1, if given, is its match in the first shorter context
// and saves a search. Null means memory ran out.
PpmdModel::Context* PpmdModel::createSuccessors(bool skip, State* s1, Context* c) {
    const uint32_t upBranch = successor(foundState_);
    const uint8_t symbol = foundState_->symbol;
    State* chain[kMaxOrder + 1];
    unsigned count = 0;
    if (!skip) {
        chain[count++] = foundState_;
    }

    while (c->suffix != 0) {
        c = context(c->suffix);
        State* s;
        if (s1 != nullptr) {
            s = s1;
            s1 = nullptr;
        } else if (c->numStats != 0) {
            for (s = stats(c); s->symbol != symbol; ++s) {
            }
            if (s->freq < kMaxFreq - 9) {
                s->freq++;
                c->summFreq++;
            }
        } else {
            s = oneState(c);
            // Counts up only if the next shorter context is binary as well and the frequency is
            // below 24.
            s->freq = static_cast<uint8_t>(s->freq +
                                           ((context(c->suffix)->numStats == 0) & (s->freq < 24)));
        }
        uint32_t next = successor(s);
        // A different successor is an existing context: the new ones hang below it, or it is the
        // result itself if none are pending.
        if (next != upBranch) {
            c = context(next);
            if (count == 0) {
                return c;
            }
            break;
        }
        chain[count++] = s;
    }

    State up;
    // The text byte at the shared position is the symbol that came next, so it becomes the single
    // symbol of each new context, followed by the next text position.
    up.symbol = *at(upBranch);
    setSuccessor(&up, upBranch + 1);
    const uint8_t flags =
        static_cast<uint8_t>(0x10 * (symbol >= 0x40) + 0x08 * (up.symbol >= 0x40));

    if (c->numStats == 0) {
        up.freq = oneState(c)->freq;
    } else {
        State* s = stats(c);
        for (; s->symbol != up.symbol; ++s) {
        }
        // Estimates the start frequency from the symbol's share in the shorter context. With cf =
        // 3 and s0 = 10 it is 2; with cf = 9 and s0 = 10 it is 1 + 26 / 10 = 3.
        unsigned cf = s->freq - 1u;
        unsigned s0 = c->summFreq - c->numStats - cf;
        up.freq = static_cast<uint8_t>(
            1 + ((2 * cf <= s0) ? (5 * cf > s0 ? 1 : 0) : ((cf + 2 * s0 - 3) / s0)));
    }

    // The chain was filled from the longest context down, so emptying it from the back lets each
    // new context serve as the suffix of the next longer one.
    do {
        Context* child = static_cast<Context*>(allocContext());
        if (child == nullptr) {
            return nullptr;
        }
        child->numStats = 0;
        child->flags = flags;
        *oneState(child) = up;
        child->suffix = ref(c);
        setSuccessor(chain[--count], ref(child));
        c = child;
    } while (count != 0);
    return c;
}

// Handles a found symbol without a successor. It and its matches in shorter contexts are pointed
// at the current text position until one with a successor turns up; each step adds one to
// orderFall_. Null means no context could be created.
PpmdModel::Context* PpmdModel::reduceOrder(State* s1, Context* c) {
    State* s = nullptr;
    Context* c1 = c;
    const uint32_t upBranch = ref(text_);
    const uint8_t symbol = foundState_->symbol;
    setSuccessor(foundState_, upBranch);
    orderFall_++;

    for (;;) {
        if (s1 != nullptr) {
            c = context(c->suffix);
            s = s1;
            s1 = nullptr;
        } else {
            // No context down to the root had a successor, so coding goes on from the root.
            if (c->suffix == 0) {
                return c;
            }
            c = context(c->suffix);
            if (c->numStats != 0) {
                for (s = stats(c); s->symbol != symbol; ++s) {
                }
                if (s->freq < kMaxFreq - 9) {
                    s->freq += 2;
                    c->summFreq += 2;
                }
            } else {
                s = oneState(c);
                s->freq = static_cast<uint8_t>(s->freq + (s->freq < 32));
            }
        }
        if (successor(s) != 0) {
            break;
        }
        setSuccessor(s, upBranch);
        orderFall_++;
    }

    // Not above the current text position means the successor is still text and has to become a
    // context. createSuccessors() works on foundState_, which is therefore exchanged for the
    // duration of the call.
    if (successor(s) <= upBranch) {
        State* saved = foundState_;
        foundState_ = s;
        Context* created = createSuccessors(false, nullptr, c);
        setSuccessor(s, created == nullptr ? 0 : ref(created));
        foundState_ = saved;
    }
    // One step down from the longest context makes up the full order again, so the symbol links
    // directly to the context and the byte updateModel() just appended is taken back.
    if (orderFall_ == 1 && c1 == maxContext_) {
        setSuccessor(foundState_, successor(s));
        text_--;
    }
    return successor(s) == 0 ? nullptr : context(successor(s));
}

// Learns the symbol just decoded: raises it in the next shorter context, finds or builds the
// context that follows, and adds it to every context from maxContext_ down to, but not including,
// minContext_. When memory or text space runs out, restoreModel() undoes the partial work.
void PpmdModel::updateModel() {
    const uint8_t fSymbol = foundState_->symbol;
    const unsigned fFreq = foundState_->freq;
    uint32_t fSuccessor = successor(foundState_);
    State* s = nullptr;

    if (fFreq < kMaxFreq / 4 && minContext_->suffix != 0) {
        Context* c = context(minContext_->suffix);
        if (c->numStats == 0) {
            s = oneState(c);
            if (s->freq < 32) {
                s->freq++;
            }
        } else {
            s = stats(c);
            if (s->symbol != fSymbol) {
                do {
                    ++s;
                } while (s->symbol != fSymbol);
                // Moves up one place at most, which is enough to keep frequent symbols near the
                // front.
                if (s[0].freq >= s[-1].freq) {
                    std::swap(s[0], s[-1]);
                    --s;
                }
            }
            if (s->freq < kMaxFreq - 9) {
                s->freq += 2;
                c->summFreq += 2;
            }
        }
    }

    Context* c = maxContext_;
    // At full order with a text successor no context lacks the symbol, so following contexts are
    // built and nothing is appended to the text.
    if (orderFall_ == 0 && fSuccessor != 0) {
        Context* created = createSuccessors(true, s, minContext_);
        if (created == nullptr) {
            setSuccessor(foundState_, 0);
            restoreModel(c);
        } else {
            setSuccessor(foundState_, ref(created));
            maxContext_ = created;
        }
        return;
    }

    *text_++ = fSymbol;
    // The position after the symbol; contexts extended below use it as a successor until real
    // contexts are built from it.
    uint32_t next = ref(text_);
    if (text_ >= unitsStart_) {
        restoreModel(c);
        return;
    }

    if (fSuccessor == 0) {
        Context* reduced = reduceOrder(s, minContext_);
        if (reduced == nullptr) {
            restoreModel(c);
            return;
        }
        fSuccessor = ref(reduced);
    } else if (at(fSuccessor) < unitsStart_) {
        Context* created = createSuccessors(false, s, minContext_);
        if (created == nullptr) {
            restoreModel(c);
            return;
        }
        fSuccessor = ref(created);
    }

    // Once the fall is made up, the added states can point to the real context. The appended byte
    // is withdrawn if there are contexts to extend.
    if (--orderFall_ == 0) {
        next = fSuccessor;
        text_ -= (maxContext_ != minContext_) ? 1 : 0;
    }

    const unsigned ns = minContext_->numStats;
    // What minContext_'s sum holds beyond the found symbol, less one for each other symbol; used
    // below to weigh the new state.
    const unsigned s0 = minContext_->summFreq - ns - fFreq;
    const uint8_t flag = static_cast<uint8_t>(0x08 * (fSymbol >= 0x40));

    for (; c != minContext_; c = context(c->suffix)) {
        unsigned ns1 = c->numStats;
        if (ns1 != 0) {
            // An odd numStats means the last unit is full. A larger block is needed only when the
            // class changes: 4 symbols fill 2 units and the fifth needs 3, but 10 symbols in 5
            // units already own a block of 6.
            if ((ns1 & 1) != 0) {
                unsigned oldUnits = (ns1 + 1) >> 1;
                unsigned oldIndex = unitsToIndex(oldUnits);
                if (oldIndex != unitsToIndex(oldUnits + 1)) {
                    void* grown = allocUnits(oldIndex + 1);
                    if (grown == nullptr) {
                        // This context has not been changed yet, so the undo stops before it.
                        restoreModel(c);
                        return;
                    }
                    void* old = stats(c);
                    std::memcpy(grown, old, oldUnits * kUnitSize);
                    insertNode(old, oldIndex);
                    c->stats = ref(grown);
                }
            }
            c->summFreq = static_cast<uint16_t>(c->summFreq + (3 * ns1 + 1 < ns));
        } else {
            State* pair = static_cast<State*>(allocUnits(0));
            if (pair == nullptr) {
                restoreModel(c);
                return;
            }
            *pair = *oneState(c);
            c->stats = ref(pair);
            // Doubles small frequencies, so 29 becomes 58; from 30 upwards it is set to 120.
            if (pair->freq < kMaxFreq / 4 - 1) {
                pair->freq <<= 1;
            } else {
                pair->freq = kMaxFreq - 4;
            }
            // initEscape_, set at the last binary escape, supplies the escape's share of the new
            // sum.
            c->summFreq = static_cast<uint16_t>(pair->freq + initEscape_ + (ns > 2));
        }

        // Start frequency from the symbol's weight in minContext_: 1 to 3 below six times sf,
        // otherwise 4 to 7. With fFreq 1, summFreq 10 and s0 20, cf is 32 and sf 30, which gives
        // 2. The sum still grows by 4 there, so the escape gains the difference.
        uint32_t cf = 2 * fFreq * (c->summFreq + 6u);
        uint32_t sf = s0 + c->summFreq;
        if (cf < 6 * sf) {
            cf = 1 + (cf > sf) + (cf >= 4 * sf);
            c->summFreq += 4;
        } else {
            cf = 4 + (cf > 9 * sf) + (cf > 12 * sf) + (cf > 15 * sf);
            c->summFreq = static_cast<uint16_t>(c->summFreq + cf);
        }
        State* added = stats(c) + ns1 + 1;
        setSuccessor(added, next);
        added->symbol = fSymbol;
        added->freq = static_cast<uint8_t>(cf);
        c->flags |= flag;
        c->numStats = static_cast<uint8_t>(ns1 + 1);
    }
    maxContext_ = minContext_ = context(fSuccessor);
}

void PpmdModel::nextContext() {
    Context* c = context(successor(foundState_));
    // At full order a successor above the text is an existing context, and stepping to it is all
    // that is needed. A text position or 0 goes through updateModel(), which may also rebuild the
    // model, so the result is taken from maxContext_.
    if (orderFall_ == 0 && reinterpret_cast<uint8_t*>(c) > text_) {
        minContext_ = maxContext_ = c;
    } else {
        updateModel();
        minContext_ = maxContext_;
    }
}

void PpmdModel::update1() {
    State* s = foundState_;
    s->freq += 4;
    minContext_->summFreq += 4;
    // The found symbol is not the first here, so s[-1] exists. Its neighbour is at most kMaxFreq,
    // so a frequency above that always leads to the swap, and testing for a rescale inside this
    // branch is enough.
    if (s[0].freq > s[-1].freq) {
        std::swap(s[0], s[-1]);
        foundState_ = --s;
        if (s->freq > kMaxFreq) {
            rescale();
        }
    }
    nextContext();
}

void PpmdModel::update1First() {
    // Counts as a success for the binary contexts that follow only if the symbol holds at least
    // half the sum.
    prevSuccess_ = (2 * foundState_->freq >= minContext_->summFreq) ? 1 : 0;
    runLength_ += static_cast<int32_t>(prevSuccess_);
    minContext_->summFreq += 4;
    if ((foundState_->freq += 4) > kMaxFreq) {
        rescale();
    }
    nextContext();
}

// Runs after an escape, when orderFall_ is above zero, so the shortcut in nextContext() could not
// apply and updateModel() is called directly.
void PpmdModel::update2() {
    State* s = foundState_;
    s->freq += 4;
    minContext_->summFreq += 4;
    if (s->freq > kMaxFreq) {
        rescale();
    }
    runLength_ = initRunLength_;
    updateModel();
    minContext_ = maxContext_;
}

void PpmdModel::updateBinary() {
    // The cap of 196 keeps the lookup in binaryProbability() within the table's last row.
    foundState_->freq = static_cast<uint8_t>(foundState_->freq + (foundState_->freq < 196));
    prevSuccess_ = 1;
    runLength_++;
    nextContext();
}

uint16_t& PpmdModel::binaryProbability() {
    const State* s = oneState(minContext_);
    const Context* suffix = context(minContext_->suffix);
    // Bit 0 is prevSuccess_, bits 1 and 2 the shorter context's size group, bits 3 and 4 the
    // flags, and bit 5 the sign of runLength_. The entry is returned by reference so that
    // decodeSymbol() can adapt it.
    return binarySumm_[ns2Index_[s->freq - 1]][ns2BinaryIndex_[suffix->numStats] + prevSuccess_ +
                                               minContext_->flags + ((runLength_ >> 26) & 0x20)];
}

PpmdModel::See* PpmdModel::escapeEstimate(unsigned masked, uint32_t& escapeFrequency) {
    const Context* mc = minContext_;
    const unsigned numStats = mc->numStats;
    // With all 256 symbols present an escape can only mark the end, so it gets the smallest share.
    if (numStats == 0xFF) {
        escapeFrequency = 1;
        return &dummySee_;
    }
    const unsigned suffixStats = mc->suffix != 0 ? context(mc->suffix)->numStats : 0;
    See* see =
        &see_[ns2Index_[numStats + 2] - 3][(mc->summFreq > 11 * (numStats + 1)) +
                                           2 * (2 * numStats < suffixStats + masked) + mc->flags];
    // Each use takes the mean out of the sum, and an escape later adds the whole total back, so
    // the estimate falls with hits and rises with escapes.
    unsigned r = see->summ >> see->shift;
    see->summ = static_cast<uint16_t>(see->summ - r);
    // At least 1, so an escape stays possible.
    escapeFrequency = r + (r == 0);
    return see;
}

// Symbols seen in the contexts escaped from carry the current mark; a new
// mark per escaping symbol clears them all without touching the table.
void PpmdModel::startExclusion() {
    // 0 means unmarked, so when the counter wraps the table is cleared and counting restarts at 1.
    if (++exclusion_ == 0) {
        std::memset(excluded_, 0, sizeof excluded_);
        exclusion_ = 1;
    }
}

// Returns the byte, or a negative value for the end mark or damaged data. Each step narrows the
// coder first and then updates the model, in the order the stream depends on.
int PpmdModel::decodeSymbol(PpmdRangeDecoder& coder) {
    if (minContext_->numStats != 0) {
        State* s = stats(minContext_);
        const uint32_t count = coder.threshold(minContext_->summFreq);
        uint32_t hiCnt = s->freq;
        if (count < hiCnt) {
            coder.decode(0, s->freq);
            foundState_ = s;
            // Copied first, because the update may swap or move the states.
            const uint8_t symbol = s->symbol;
            update1First();
            return symbol;
        }
        prevSuccess_ = 0;
        unsigned i = minContext_->numStats;
        do {
            if ((hiCnt += (++s)->freq) > count) {
                coder.decode(hiCnt - s->freq, s->freq);
                foundState_ = s;
                const uint8_t symbol = s->symbol;
                update1();
                return symbol;
            }
        } while (--i != 0);
        // Valid data stays below the sum, so this is caught before the coder is narrowed.
        if (count >= minContext_->summFreq) {
            return kDamaged;
        }
        coder.decode(hiCnt, minContext_->summFreq - hiCnt);
        startExclusion();
        // After the failed search s is the last state; the loop below steps back over the others.
        excluded_[s->symbol] = exclusion_;
        i = minContext_->numStats;
        do {
            excluded_[(--s)->symbol] = exclusion_;
        } while (--i != 0);
    } else {
        uint16_t& probability = binaryProbability();
        // The lower part of the range, probability wide, codes the symbol and the rest the escape.
        if (coder.binaryThreshold() < probability) {
            coder.decode(0, probability);
            probability = static_cast<uint16_t>(probability + (1u << kIntBits) - mean(probability));
            foundState_ = oneState(minContext_);
            const uint8_t symbol = foundState_->symbol;
            updateBinary();
            return symbol;
        }
        coder.decode(probability, kBinScale - probability);
        probability = static_cast<uint16_t>(probability - mean(probability));
        // A less likely symbol gives a larger escape share for when a context of this kind gains
        // its second symbol.
        initEscape_ = kExpEscape[probability >> 10];
        startExclusion();
        excluded_[oneState(minContext_)->symbol] = exclusion_;
        prevSuccess_ = 0;
    }
    return decodeInMasked(coder);
}

// After an escape: walks to shorter contexts until one codes the symbol,
// leaving out the symbols already excluded.
int PpmdModel::decodeInMasked(PpmdRangeDecoder& coder) {
    for (;;) {
        State* candidates[256];
        const unsigned masked = minContext_->numStats;
        do {
            orderFall_++;
            // An escape from the root has nowhere left to go and marks the end of the data.
            if (minContext_->suffix == 0) {
                return kEndMark;
            }
            minContext_ = context(minContext_->suffix);
        } while (minContext_->numStats == masked);

        // Every symbol of the longer context is normally also here, so the
        // scan could stop after numStats - masked finds; scanning the whole
        // context stays inside it even where a rescale dropped one.
        uint32_t hiCnt = 0;
        State* s = stats(minContext_);
        const unsigned unmasked = minContext_->numStats - masked;
        unsigned n = 0;
        for (State* end = s + minContext_->numStats + 1; s != end && n != unmasked; ++s) {
            // Without a branch: which symbols are excluded is hard to predict.
            const unsigned keep = excluded_[s->symbol] != exclusion_ ? 1u : 0u;
            // Written every time, but n advances only for a kept symbol, so an excluded one is
            // overwritten by the next.
            candidates[n] = s;
            hiCnt += s->freq & (0u - keep);
            n += keep;
        }

        uint32_t escapeFrequency;
        See* see = escapeEstimate(masked, escapeFrequency);
        const uint32_t freqSum = escapeFrequency + hiCnt;
        const uint32_t count = coder.threshold(freqSum);

        if (count < hiCnt) {
            State** pick = candidates;
            uint32_t low = 0;
            // Ends because count is below the total. With frequencies 5, 3 and 2 and count 6, low
            // becomes 5 and the second symbol is chosen.
            while (low + (*pick)->freq <= count) {
                low += (*pick)->freq;
                ++pick;
            }
            s = *pick;
            coder.decode(low, s->freq);
            // After enough hits the estimator averages over a longer span. Doubling summ as the
            // shift grows keeps its mean: after the first 7 hits the shift goes from 3 to 4 and
            // the next count is 24.
            if (see->shift < kPeriodBits && --see->count == 0) {
                see->summ = static_cast<uint16_t>(see->summ << 1);
                see->count = static_cast<uint8_t>(3 << see->shift++);
            }
            foundState_ = s;
            const uint8_t symbol = s->symbol;
            update2();
            return symbol;
        }
        if (count >= freqSum) {
            return kDamaged;
        }
        coder.decode(hiCnt, freqSum - hiCnt);
        see->summ = static_cast<uint16_t>(see->summ + freqSum);
        // Only the symbols found here need marking; the others carry the mark from longer
        // contexts.
        for (unsigned k = 0; k < n; ++k) {
            excluded_[candidates[k]->symbol] = exclusion_;
        }
    }
}

}  // namespace unpacker
