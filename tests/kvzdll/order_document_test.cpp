// The round trip the program makes: build the order document call by call, write it, read it
// back and walk it for every value.

#include <iterator>
#include <string>

#include "kvzdll_fixture.h"
#include "order_steps.h"
#include "order_xml.h"

namespace {

class OrderDocumentTest : public KvzdllTest {
protected:
    void writeOrder() {
        ASSERT_TRUE(ok(KVZ_newFile("Order")));
        for (std::size_t i = 0; i < std::size(kWriteSteps); ++i) {
            std::string unused;
            EXPECT_TRUE(ok(perform(kWriteSteps[i], unused))) << "write step " << i + 1;
        }
        EXPECT_TRUE(ok(KVZ_reset()));
    }

    void readOrder() {
        ASSERT_TRUE(ok(KVZ_readFile("Qarvex.xml", "Order")));
        for (std::size_t i = 0; i < std::size(kReadSteps); ++i) {
            const Step& step = kReadSteps[i];
            std::string fetched;
            EXPECT_TRUE(ok(perform(step, fetched))) << "read step " << i + 1;
            if (step.call == Call::get) {
                EXPECT_EQ(fetched, step.value) << "read step " << i + 1;
            }
        }
        EXPECT_TRUE(ok(KVZ_reset()));
    }
};

TEST_F(OrderDocumentTest, ReadsBackEveryValueWritten) {
    writeOrder();
    readOrder();
}

TEST_F(OrderDocumentTest, FileIsIndentedWellFormedXml) {
    writeOrder();
    EXPECT_EQ(fileBytes("Qarvex.xml"), kOrderXml);
    expectWellFormed("Qarvex.xml");
}

TEST_F(OrderDocumentTest, SecondRunWritesTheSameFileAndReadsAgain) {
    writeOrder();
    writeOrder();
    EXPECT_EQ(fileBytes("Qarvex.xml"), kOrderXml);
    readOrder();
    readOrder();
}

}  // namespace
