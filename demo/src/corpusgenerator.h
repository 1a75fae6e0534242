#pragma once

#include "legalcorpus.h"

namespace demo {

// Made-up documents in bulk, so that paging and searching can be tried at scale. The same
// count always gives the same documents. Every one says that it is demo content.
void appendGeneratedLaws(LegalCorpus &corpus, int count);
void appendGeneratedCases(LegalCorpus &corpus, int count);

} // namespace demo
