// What a receipt printer sends back, told apart as the backend reads it: each status answer belongs to the
// request it answers, counted in the order the requests reached the printer whoever wrote them (the backend
// asking, or a ticket's raster data that reads DLE EOT n), and the bytes of a process ID response are never
// taken for status answers.
#include "PrinterAnswers.h"

#include <gtest/gtest.h>

namespace {

std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (const int v : values) {
        out += static_cast<char>(v);
    }
    return out;
}

void receive(PrinterAnswers& answers, const std::string& text) {
    answers.received(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

TEST(PrinterAnswers, EachAnswerBelongsToTheRequestItAnswers) {
    PrinterAnswers answers;
    // A ticket's raster holding DLE EOT 1, a DLE EOT 4 split between two writes, and DLE EOT 16 (no request)
    // just before a DLE EOT 2 that follows it at once.
    answers.sent(bytes({0x1B, '@', 0x1D, 'v', '0', 0, 0x10, 0x04, 0x01, 0xFF, 0x10}));
    answers.sent(bytes({0x04, 0x04, 0x00, 0x10, 0x04, 0x10, 0x04, 0x02, 0x10}));
    EXPECT_EQ(answers.requestsSent(), 3u);
    // Then the backend's question.
    const std::uint64_t question = answers.requestsSent();
    answers.sent(bytes({0x10, 0x04, 0x01}));

    // Three answers to the data (offline: paper out), one for the question (online again).
    receive(answers, bytes({0x1A, 0x7E}));
    EXPECT_FALSE(answers.answerTo(question)) << "an answer to the raster's requests is not the question's";
    receive(answers, bytes({0x32}));
    EXPECT_FALSE(answers.answerTo(question));
    EXPECT_EQ(answers.latest(1), 0x1A);
    EXPECT_EQ(answers.latest(4), 0x7E);
    EXPECT_EQ(answers.latest(2), 0x32);
    receive(answers, bytes({0x12}));
    EXPECT_EQ(answers.answerTo(question), 0x12);
    EXPECT_EQ(answers.latest(1), 0x12);
    EXPECT_FALSE(answers.latest(3));
}

TEST(PrinterAnswers, AProcessIdResponseIsNoStatusAnswer) {
    PrinterAnswers answers;
    answers.sent(bytes({0x10, 0x04, 0x01}));
    // The id "2222": each of its bytes (0x32) would read as a status answer. The response comes in pieces,
    // before the answer.
    receive(answers, bytes({0x37}));
    receive(answers, bytes({0x22, 0x32, 0x32}));
    receive(answers, bytes({0x32, 0x32, 0x00, 0x12}));
    EXPECT_TRUE(answers.processIdCame("2222"));
    EXPECT_FALSE(answers.processIdCame("2223"));
    EXPECT_EQ(answers.answerTo(0), 0x12);

    // An answer sent in real time between the bytes of a response (offline: 1Ah) is an answer still.
    answers.sent(bytes({0x10, 0x04, 0x01}));
    receive(answers, bytes({0x37, 0x22, 0x32, 0x1A, 0x33, 0x32, 0x32, 0x00}));
    EXPECT_TRUE(answers.processIdCame("2322"));
    EXPECT_EQ(answers.answerTo(1), 0x1A);

    // Another response block of the printer's (header 37h, another identifier) names no process.
    receive(answers, bytes({0x37, 0x72, 0x40, 0x00}));
    EXPECT_FALSE(answers.processIdCame(bytes({0x72, 0x40})));
    EXPECT_FALSE(answers.answerTo(2));
}

} // namespace
