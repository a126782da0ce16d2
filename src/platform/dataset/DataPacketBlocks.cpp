// The rows of a large packet made by several threads at once, in blocks of rows, each block
// into a buffer of its own, and handed to the file in order as they are done: a save of a large
// table takes the time of its disk write rather than of its conversion to text.
#include "platform/dataset/DataPacketRowWriter.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace pavilo::data::packet {
namespace {

// About this many values make a block: small enough to stay in the processor's cache and to
// keep the threads busy to the end, large enough that handing blocks over costs nothing.
constexpr size_t ValuesPerBlock = 16384;
// The threads that make blocks besides the one writing the file, which makes blocks too
// while it waits for the next.
constexpr unsigned MostThreads = 4;
// Fewer blocks than this are made by the caller alone.
constexpr size_t FewestBlocks = 4;

size_t rowsPerBlock(int fields) {
    return std::clamp<size_t>(ValuesPerBlock / static_cast<size_t>(std::max(1, fields)), 16, 4096);
}

class BlockPipeline {
public:
    BlockPipeline(const PacketLayout& layout, const PacketRowList& list, size_t rowsPerBlock,
                  unsigned threads)
        : layout_(layout), list_(list), rowsPerBlock_(rowsPerBlock),
          blocks_((list.size() + rowsPerBlock - 1) / rowsPerBlock), threadsWanted_(threads),
          slots_(4 * threads) {}

    ~BlockPipeline() {
        {
            const std::lock_guard lock(mutex_);
            stopped_ = true;
        }
        changed_.notify_all();
        for (std::thread& thread : threads_)
            thread.join();
    }

    BlockPipeline(const BlockPipeline&) = delete;
    BlockPipeline& operator=(const BlockPipeline&) = delete;

    RowsCost run(ByteOut& out) {
        for (unsigned i = 0; i < threadsWanted_; ++i) {
            try {
                threads_.emplace_back([this] { work(); });
            } catch (const std::system_error&) {
                break; // fewer threads: those there are and this one make every block
            }
        }
        RowsCost cost;
        for (size_t index = 0; index < blocks_; ++index) {
            Block& block = slots_[index % slots_.size()];
            // While the block is being made, this thread makes another.
            for (;;) {
                std::optional<size_t> another;
                {
                    std::unique_lock lock(mutex_);
                    changed_.wait(lock, [&] { return block.ready || canTake(); });
                    if (block.ready)
                        break;
                    another = take();
                }
                makeAndHandOver(*another);
            }
            // The threads still at work stop with the pipeline.
            if (block.error)
                std::rethrow_exception(block.error);
            out.appendPiece(block.bytes);
            cost.append(block.cost);
            {
                const std::lock_guard lock(mutex_);
                block.ready = false;
                written_ = index + 1;
            }
            changed_.notify_all();
        }
        return cost;
    }

private:
    struct Block {
        QByteArray bytes;
        RowsCost cost;
        std::exception_ptr error;
        bool ready = false;
    };

    // Whether a block is left to make whose slot is free (the block before in that slot
    // written); with the mutex held.
    bool canTake() const {
        return !stopped_ && next_ < blocks_ && next_ < written_ + slots_.size();
    }
    std::optional<size_t> take() {
        if (!canTake())
            return std::nullopt;
        return next_++;
    }

    void makeAndHandOver(size_t index) {
        Block& block = slots_[index % slots_.size()];
        make(index, block);
        {
            const std::lock_guard lock(mutex_);
            block.ready = true;
        }
        changed_.notify_all();
    }

    void work() {
        for (;;) {
            std::optional<size_t> index;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return stopped_ || next_ == blocks_ || canTake(); });
                index = take();
            }
            if (!index)
                return;
            makeAndHandOver(*index);
        }
    }

    void make(size_t index, Block& block) {
        const size_t from = index * rowsPerBlock_;
        const size_t to = std::min(from + rowsPerBlock_, list_.size());
        block.error = nullptr;
        try {
            ByteOut out(static_cast<qsizetype>((to - from) * layout_.attributeStarts.size() * 24),
                        std::move(block.bytes));
            RowWriter writer(layout_, out, static_cast<int>(from));
            writer.write(list_, from, to);
            block.cost = writer.cost();
            block.bytes = out.take();
        } catch (...) {
            block.error = std::current_exception();
        }
    }

    const PacketLayout& layout_;
    const PacketRowList& list_;
    const size_t rowsPerBlock_;
    const size_t blocks_;
    const unsigned threadsWanted_;
    std::vector<Block> slots_; // block i in slot i % size
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable changed_;
    size_t next_ = 0;    // the next block to make
    size_t written_ = 0; // the blocks handed to the file
    bool stopped_ = false;
};

} // namespace

RowsCost writeRows(const PacketLayout& layout, ByteOut& out, const PacketRowList& list) {
    const size_t perBlock = rowsPerBlock(layout.fields.count());
    const size_t blocks = (list.size() + perBlock - 1) / perBlock;
    const unsigned processors = std::thread::hardware_concurrency();
    if (blocks < FewestBlocks || processors < 2) {
        RowWriter writer(layout, out);
        writer.write(list, 0, list.size());
        return writer.cost();
    }
    BlockPipeline pipeline(layout, list, perBlock,
                           std::min({processors, MostThreads, static_cast<unsigned>(blocks)}));
    return pipeline.run(out);
}

} // namespace pavilo::data::packet
