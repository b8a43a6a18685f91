// The numbers of the graph's page templates, their controls and their art. They are macros because the resource
// compiler reads them too; they are fixed, since hosts and help files refer to them.
#pragma once

#define IDD_GRAPH_DEFINITION 1500
#define IDD_GRAPH_AXIS 1700
#define IDD_GRAPH_TEXT 1900
#define IDD_GRAPH_SAVE 2000

#define IDI_GRAPH_GALLERY 1880 /* and the 16 after it, one per gallery item */

// The message that a page posts itself to show the error of a control, whose id is in the high word.
#define IDC_GRAPH_ENTRY_ERROR 1550

// The Graph page.
#define IDC_GRAPH_LEGEND 1517
#define IDC_GRAPH_OVERLAP 1527
#define IDC_GRAPH_GAP 1528
#define IDC_GRAPH_TITLE 1529
#define IDC_GRAPH_PREVIEW 1547
#define IDC_GRAPH_SERIES_SORT 1554
#define IDC_GRAPH_CATEGORY_SORT 1555
#define IDC_GRAPH_GALLERY 1557
#define IDC_GRAPH_OVERLAP_SPIN 1558
#define IDC_GRAPH_GAP_SPIN 1559
#define IDC_GRAPH_LEGEND_LABEL 1560
#define IDC_GRAPH_ELEVATION 1614
#define IDC_GRAPH_ROTATION 1615
#define IDC_GRAPH_PERSPECTIVE 1616
#define IDC_GRAPH_DEPTH 1619
#define IDC_GRAPH_DEPTH_SPIN 1622

// The axis page.
#define IDC_AXIS_LABEL 1710
#define IDC_AXIS_SCALE_GROUP 1711
#define IDC_AXIS_AUTOSCALE 1712
#define IDC_AXIS_SCALE_TYPE 1713
#define IDC_AXIS_MAXIMUM 1715
#define IDC_AXIS_MINIMUM 1716
#define IDC_AXIS_ROUND_TO 1717
#define IDC_AXIS_MAJOR_GROUP 1720
#define IDC_AXIS_MAJOR_COUNT 1721
#define IDC_AXIS_MAJOR_TICKS 1722
#define IDC_AXIS_DROP_LINES 1723
#define IDC_AXIS_MAJOR_GRID 1724
#define IDC_AXIS_MINOR_GROUP 1730
#define IDC_AXIS_MINOR_COUNT 1731
#define IDC_AXIS_MINOR_TICKS 1732
#define IDC_AXIS_MINOR_GRID 1734
#define IDC_AXIS_LINE_GROUP 1740
#define IDC_AXIS_PRIMARY 1741
#define IDC_AXIS_SECONDARY 1742
#define IDC_AXIS_FRAME 1743
#define IDC_AXIS_ORIGIN 1744
#define IDC_AXIS_SHADE_BACK 1745
#define IDC_AXIS_ROUND_TO_UNIT 1795
#define IDC_AXIS_DATA_TYPE 1796
#define IDC_AXIS_LABEL_EVERY 1797

// The save dialog's addition to the system's.
#define IDC_SAVE_HEADINGS 2002
