// The round trip the program makes: build the order document call by call, write it, read it
// back and walk it for every value.

#include <string>

#include "fixtures.h"
#include "kvzdll_fixture.h"
#include "order_calls.h"

namespace {

class OrderDocumentTest : public KvzdllTest {
protected:
    void writeOrder() {
        ASSERT_TRUE(ok(KVZ_newFile("Order")));
        for (const order::Step& step : order::kWriteSteps) {
            std::string unused;
            EXPECT_TRUE(ok(perform(step, unused))) << step.name;
        }
        EXPECT_TRUE(ok(KVZ_reset()));
    }

    // Every step succeeds, and the values come in the order of the lines a read shows.
    void readOrder() {
        std::vector<std::string> values;
        for (const ShownValue& shown : orderShownValues()) values.push_back(shown.value);
        std::vector<std::string> fetchedValues;
        ASSERT_TRUE(ok(KVZ_readFile("Qarvex.xml", "Order")));
        for (const order::Step& step : order::kReadSteps) {
            std::string fetched;
            EXPECT_TRUE(ok(perform(step, fetched))) << step.label;
            if (step.call == order::getAttribute) fetchedValues.push_back(fetched);
        }
        EXPECT_TRUE(ok(KVZ_reset()));
        EXPECT_EQ(fetchedValues, values);
    }
};

TEST_F(OrderDocumentTest, ReadsBackEveryValueWritten) {
    writeOrder();
    readOrder();
}

TEST_F(OrderDocumentTest, FileIsIndentedWellFormedXml) {
    writeOrder();
    EXPECT_EQ(fileBytes("Qarvex.xml"), orderXml());
    expectWellFormed("Qarvex.xml");
}

TEST_F(OrderDocumentTest, SecondRunWritesTheSameFileAndReadsAgain) {
    writeOrder();
    writeOrder();
    EXPECT_EQ(fileBytes("Qarvex.xml"), orderXml());
    readOrder();
    readOrder();
}

}  // namespace
