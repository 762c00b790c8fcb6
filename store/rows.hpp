// Every table record of the schema, one struct per table (namespace quorvel::rows).
#pragma once

#include "store/rows/catalog.hpp"
#include "store/rows/identity.hpp"
#include "store/rows/partners.hpp"
#include "store/rows/purchasing.hpp"
#include "store/rows/selling.hpp"
#include "store/rows/stock.hpp"
#include "store/rows/sync.hpp"
