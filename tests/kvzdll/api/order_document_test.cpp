// The round trip the program makes: build the order document call by call, write it, read it
// back and walk it for every value.

#include <string>

#include "fixtures.h"
#include "kvzdll_fixture.h"
#include "order_calls.h"

namespace {

class OrderDocumentTest : public KvzdllTest {
protected:
    void WriteOrder() {
        ASSERT_TRUE(Ok(KVZ_newFile("Order")));
        for (const order::Step& step : order::kWriteSteps) {
            std::string unused;
            EXPECT_TRUE(Ok(Perform(step, unused))) << step.name;
        }
        EXPECT_TRUE(Ok(KVZ_reset()));
    }

    // Every step succeeds, and the values come in the order of the lines a read shows.
    void ReadOrder() {
        std::vector<std::string> values;
        for (const ShownValue& shown : OrderShownValues()) values.push_back(shown.value);
        std::vector<std::string> fetchedValues;
        ASSERT_TRUE(Ok(KVZ_readFile("Qarvex.xml", "Order")));
        for (const order::Step& step : order::kReadSteps) {
            std::string fetched;
            EXPECT_TRUE(Ok(Perform(step, fetched))) << step.label;
            if (step.call == order::kGetAttribute) fetchedValues.push_back(fetched);
        }
        EXPECT_TRUE(Ok(KVZ_reset()));
        EXPECT_EQ(fetchedValues, values);
    }
};

TEST_F(OrderDocumentTest, ReadsBackEveryValueWritten) {
    WriteOrder();
    ReadOrder();
}

TEST_F(OrderDocumentTest, FileIsIndentedWellFormedXml) {
    WriteOrder();
    EXPECT_EQ(FileBytes("Qarvex.xml"), OrderXml());
    ExpectWellFormed("Qarvex.xml");
}

TEST_F(OrderDocumentTest, SecondRunWritesTheSameFileAndReadsAgain) {
    WriteOrder();
    WriteOrder();
    EXPECT_EQ(FileBytes("Qarvex.xml"), OrderXml());
    ReadOrder();
    ReadOrder();
}

}  // namespace
