/*
 * Groups the numbers by block and sorts each group. ExamQuotas sets each block's count by largest
 * remainder, a partial Fisher-Yates moves that many random numbers to the front of each group, and
 * the collected list is shuffled once more. One mt19937, seeded from seed, is used in a fixed
 * order, so a seed reproduces its list.
 */
#include "app/learning/ExamDraw.h"

#include "app/QuestionTable.h"

#include <QRandomGenerator>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// Uniform in 0..n-1 (n > 0): outputs below 2^32 mod n are thrown back, so
// every remainder is equally likely.
quint32 Below(std::mt19937& random, quint32 n) {
    // 0u - n wraps to 2^32 - n, which has the same remainder as 2^32 mod n. For n = 3 the
    // threshold is 1, so only the output 0 is thrown back.
    const quint32 threshold = (0u - n) % n;
    for (;;) {
        const quint32 r = static_cast<quint32>(random());
        if (r >= threshold) return r % n;
    }
}

// Moves a random choice of `take` entries to the front (a partial Fisher-Yates).
void ChooseFront(QStringList& list, int take, std::mt19937& random) {
    for (int i = 0; i < take; ++i) {
        // j lies in i..size-1. take must not exceed the list's size, or the bound becomes zero and
        // Below divides by it.
        const int j = i + static_cast<int>(Below(random, static_cast<quint32>(list.size() - i)));
        list.swapItemsAt(i, j);
    }
}

std::array<QStringList, TopicBlockCount> NumbersByBlock(const TQuestionBlocks& blocks) {
    std::array<QStringList, TopicBlockCount> byBlock;
    for (auto it = blocks.cbegin(); it != blocks.cend(); ++it)
        if (it.value() >= 1 && it.value() <= TopicBlockCount) byBlock[it.value() - 1] << it.key();
    // The hash's order is not defined; the draw needs one that is.
    for (QStringList& numbers : byBlock) std::sort(numbers.begin(), numbers.end());
    return byBlock;
}

}  // namespace

std::array<int, TopicBlockCount> ExamQuotas(const std::array<int, TopicBlockCount>& blockSizes, int count) {
    std::array<int, TopicBlockCount> quotas{};
    qint64 total = 0;
    for (int size : blockSizes) total += size;
    // A non-positive count or an empty table gives all-zero quotas.
    if (count <= 0 || total == 0) return quotas;
    // Asking for at least as many questions as exist takes every question.
    if (count >= total) return blockSizes;
    std::array<qint64, TopicBlockCount> remainders{};
    int given = 0;
    for (size_t b = 0; b < blockSizes.size(); ++b) {
        const qint64 share = qint64(count) * blockSizes[b];
        quotas[b] = static_cast<int>(share / total);
        remainders[b] = share % total;
        given += quotas[b];
    }
    std::array<int, TopicBlockCount> order{};
    for (size_t b = 0; b < order.size(); ++b) order[b] = static_cast<int>(b);
    // Example: sizes 10, 20 and 30 with count 10 give total 60, floors 1, 3 and 5 and remainders
    // 40, 20 and 0. The one missing question goes to the first block, giving 2, 3 and 5. The
    // stable sort keeps the lower block first on ties.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return remainders[a] > remainders[b]; });
    for (int i = 0; given < count; ++i, ++given) ++quotas[order[i]];
    return quotas;
}

QStringList DrawExamQuestions(const TQuestionBlocks& blocks, int count, quint32 seed) {
    std::array<QStringList, TopicBlockCount> byBlock = NumbersByBlock(blocks);
    std::array<int, TopicBlockCount> sizes{};
    for (size_t b = 0; b < sizes.size(); ++b) sizes[b] = static_cast<int>(byBlock[b].size());
    const std::array<int, TopicBlockCount> quotas = ExamQuotas(sizes, count);
    std::mt19937 random(seed);
    QStringList drawn;
    for (size_t b = 0; b < byBlock.size(); ++b) {
        ChooseFront(byBlock[b], quotas[b], random);
        drawn << byBlock[b].mid(0, quotas[b]);
    }
    // A final shuffle stops the blocks from appearing in order.
    ChooseFront(drawn, static_cast<int>(drawn.size()), random);
    return drawn;
}

// The seed comes from Qt's global generator. The draw itself uses only mt19937.
quint32 NewExamSeed() { return QRandomGenerator::global()->generate(); }
