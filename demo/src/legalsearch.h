#pragma once

#include "legalcorpus.h"
#include "routes.h"

namespace demo {

// The legal search service: one library of laws and regulations and one of audit cases,
// searched by substring and answered one page at a time.
class LegalSearch
{
public:
    LegalSearch(LegalCorpus laws, LegalCorpus cases);

    void registerRoutes(Routes &routes);

    std::size_t lawCount() const { return laws_.size(); }
    std::size_t caseCount() const { return cases_.size(); }

private:
    void search(const LegalCorpus &corpus, const httplib::Request &req,
                httplib::Response &res) const;

    const LegalCorpus laws_;
    const LegalCorpus cases_;
};

} // namespace demo
