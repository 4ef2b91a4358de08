// The context model of PPMd variant I revision 1 (PPMII with information
// inheritance, secondary escape estimation and binary contexts), with the
// sub-allocator that keeps the whole model inside one block of memory fixed
// at the start. When that block runs full the model is rebuilt: from nothing
// (restart), or by cutting off the deeper and rarely used contexts (cut-off).
//
// The encoder and the decoder must make the very same model decisions, the
// allocator's included: when memory runs out is part of the format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/codecs/ppmd_range_decoder.h"

namespace unpacker {

class PpmdModel {
  public:
    static constexpr unsigned kMinOrder = 2;
    static constexpr unsigned kMaxOrder = 16;
    enum class Restore : unsigned { Restart = 0, CutOff = 1 };

    PpmdModel();
    ~PpmdModel();
    PpmdModel(const PpmdModel&) = delete;
    PpmdModel& operator=(const PpmdModel&) = delete;

    // Takes `size` bytes of memory for the model; false when the system has
    // none to give. Called once per entry.
    bool allocate(uint32_t size);

    // Starts an empty model of the given order (kMinOrder..kMaxOrder).
    void start(unsigned maxOrder, Restore restore);

    // Decodes one symbol: 0..255, kEndMark when the stream marks its end, or
    // kDamaged when the code cannot come from any symbol.
    static constexpr int kEndMark = -1;
    static constexpr int kDamaged = -2;
    int decodeSymbol(PpmdRangeDecoder& coder);

    // How often the model ran out of memory and was rebuilt.
    uint64_t rebuilds() const { return rebuilds_; }

  private:
    struct State;
    struct Context;
    struct See;
    struct Node;

    static constexpr unsigned kIndexCount = 38;

    // References are byte offsets into the model's memory; zero is none.
    uint8_t* at(uint32_t ref) const { return base_ + ref; }
    uint32_t ref(const void* pointer) const {
        return static_cast<uint32_t>(static_cast<const uint8_t*>(pointer) - base_);
    }
    Context* context(uint32_t ref) const;
    State* stats(const Context* c) const;
    static State* oneState(Context* c);
    static uint32_t successor(const State* s);
    static void setSuccessor(State* s, uint32_t value);

    unsigned unitsToIndex(unsigned units) const { return unitsToIndex_[units - 1]; }
    unsigned indexToUnits(unsigned index) const { return indexToUnits_[index]; }

    // Sub-allocator.
    void restartAllocator();
    void insertNode(void* node, unsigned index);
    void* removeNode(unsigned index);
    void splitBlock(void* block, unsigned oldIndex, unsigned newIndex);
    void glueFreeBlocks();
    void* allocUnitsRare(unsigned index);
    void* allocUnits(unsigned index);
    void* allocContext();
    void* shrinkUnits(void* block, unsigned oldUnits, unsigned newUnits);
    void* moveUnitsUp(void* block, unsigned units);
    void freeUnits(void* block, unsigned units);
    void specialFreeUnit(void* block);
    void expandTextArea();
    uint32_t usedMemory() const;

    // Model.
    void restartModel();
    void rescale();
    void refresh(Context* c, unsigned oldUnits, unsigned scale);
    uint32_t cutOff(Context* c, unsigned order);
    void restoreModel(Context* c1);
    Context* createSuccessors(bool skip, State* s1, Context* c);
    Context* reduceOrder(State* s1, Context* c);
    void updateModel();
    void nextContext();
    void update1();
    void update1First();
    void update2();
    void updateBinary();
    uint16_t& binaryProbability();
    See* escapeEstimate(unsigned masked, uint32_t& escapeFrequency);

    void startExclusion();
    int decodeInMasked(PpmdRangeDecoder& coder);

    std::unique_ptr<uint8_t[]> memory_;
    uint8_t* base_ = nullptr;
    uint32_t size_ = 0;

    uint8_t* text_ = nullptr;
    uint8_t* unitsStart_ = nullptr;
    uint8_t* loUnit_ = nullptr;
    uint8_t* hiUnit_ = nullptr;
    uint32_t glueCount_ = 0;
    uint32_t freeList_[kIndexCount] = {};
    uint32_t stamps_[kIndexCount] = {};

    uint8_t indexToUnits_[kIndexCount] = {};
    uint8_t unitsToIndex_[128] = {};
    uint8_t ns2Index_[260] = {};
    uint8_t ns2BinaryIndex_[256] = {};

    Context* minContext_ = nullptr;
    Context* maxContext_ = nullptr;
    State* foundState_ = nullptr;
    unsigned orderFall_ = 0;
    unsigned initEscape_ = 0;
    unsigned prevSuccess_ = 0;
    unsigned maxOrder_ = 0;
    Restore restore_ = Restore::Restart;
    int32_t runLength_ = 0;
    int32_t initRunLength_ = 0;
    uint64_t rebuilds_ = 0;
    uint8_t excluded_[256] = {};
    uint8_t exclusion_ = 0;

    uint16_t binarySumm_[25][64] = {};
    struct See {
        uint16_t summ;
        uint8_t shift;
        uint8_t count;
    };
    See see_[24][32] = {};
    See dummySee_ = {};
};

}  // namespace unpacker
