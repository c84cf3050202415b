/*
 * Tests city validation, run 50415. The request carries country, postal code, city, state and
 * version in a fixed order. Result 51 replaces CDSCities with the service's candidates, even when
 * there are none, while result 0 leaves the list as it was. The latest_version added to an answer
 * ends up in AppParam.
 */
#include "transactions/comtaskvalidatecity.h"

#include "tests/transactions/accountfixture.h"

namespace {

class ComTaskValidateCityTest : public AccountFixture {
protected:
  // Always sets country DE and an empty state, so each call fully defines the next request.
  void Ask(const std::string& postalCode, const std::string& city) {
    cust->CityCountryCode = "DE";
    cust->CityPostalCode = postalCode;
    cust->CityName = city;
    cust->CityState = "";
  }
  std::vector<std::string> Cities() {
    std::vector<std::string> cities;
    TClientDataSet& t = cust->CDSCities;
    for (t.First(); !t.Eof(); t.Next())
      cities.push_back(t.FieldByName("POSTAL_CODE")->AsString() + " " + t.FieldByName("CITY_NAME")->AsString() +
                       " " + t.FieldByName("STATE")->AsString());
    return cities;
  }
};

TEST_F(ComTaskValidateCityTest, CandidatesReplaceTheCitiesOnlyWithResultFiftyOne) {
  // Every VALIDATE_CITY answer gets latest_version added, with its result code unchanged.
  EditAnswers("VALIDATE_CITY", [](int result, TCSDataString& answer) {
    answer.AddParam(TCSParam("latest_version", "1.08.00"));
    return result;
  });
  Ask("50667", "Koeln");
  ASSERT_EQ(Run(50415), 51);
  EXPECT_EQ(AppParam->sLatestVersion, "1.08.00");
  // Compares names, values and their order exactly.
  EXPECT_EQ(LastParams(), (TParams{{"country_code", "DE"},
                                   {"postal_code", "50667"},
                                   {"city_name", "Koeln"},
                                   {"state", ""},
                                   {"my_version", "1.06.03"}}));
  EXPECT_EQ(Cities(), (std::vector<std::string>{"50667 K\xF6ln NW"}));

  // Accepted: the chooser's list stays.
  Ask("50667", "K\xF6ln");
  ASSERT_EQ(Run(50415), 0);
  // Result 0 leaves the candidate list from the earlier 51 untouched.
  EXPECT_EQ(Cities(), (std::vector<std::string>{"50667 K\xF6ln NW"}));

  // Nothing similar: 51 with an empty list.
  Ask("99999", "Nirgendwo");
  ASSERT_EQ(Run(50415), 51);
  // A 51 with no candidates empties the list instead of keeping the old one.
  EXPECT_TRUE(Cities().empty());
}

}  // namespace
