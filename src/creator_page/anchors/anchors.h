// What the one-post routines call: first the choice of the anchor type, then the procedure for that type.
#pragma once

#include "creator_page/anchors/anchor_type.h"
#include "creator_page/anchors/groupbuy_anchor.h"
#include "creator_page/anchors/location_anchor.h"
