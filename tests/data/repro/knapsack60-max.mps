NAME          knap60
OBJSENSE
    MAX
ROWS
 N  obj
 L  r0
 L  r1
 L  r2
 L  r3
 L  r4
 L  r5
 L  r6
 L  r7
 E  r8
COLUMNS
    M0  'MARKER'  'INTORG'
    x0  obj  31.0
    x0  r0  16.0
    x0  r1  15.0
    x0  r2  25.0
    x0  r3  20.0
    x0  r4  30.0
    x0  r5  4.0
    x0  r6  5.0
    x0  r7  16.0
    x0  r8  1.0
    x1  obj  50.0
    x1  r0  38.0
    x1  r1  22.0
    x1  r2  30.0
    x1  r3  33.0
    x1  r4  34.0
    x1  r5  31.0
    x1  r6  28.0
    x1  r7  30.0
    x1  r8  1.0
    x2  obj  10.0
    x2  r0  35.0
    x2  r1  2.0
    x2  r2  34.0
    x2  r3  15.0
    x2  r4  19.0
    x2  r5  21.0
    x2  r6  15.0
    x2  r7  40.0
    x2  r8  1.0
    x3  obj  27.0
    x3  r0  9.0
    x3  r1  18.0
    x3  r2  25.0
    x3  r3  18.0
    x3  r4  35.0
    x3  r5  1.0
    x3  r6  28.0
    x3  r7  26.0
    x4  obj  45.0
    x4  r0  24.0
    x4  r1  39.0
    x4  r2  39.0
    x4  r3  16.0
    x4  r4  22.0
    x4  r5  4.0
    x4  r6  9.0
    x4  r7  17.0
    x5  obj  31.0
    x5  r0  39.0
    x5  r1  11.0
    x5  r2  36.0
    x5  r3  21.0
    x5  r4  15.0
    x5  r5  9.0
    x5  r6  2.0
    x5  r7  24.0
    x6  obj  45.0
    x6  r0  31.0
    x6  r1  21.0
    x6  r2  7.0
    x6  r3  12.0
    x6  r4  5.0
    x6  r5  3.0
    x6  r6  21.0
    x6  r7  39.0
    x7  obj  39.0
    x7  r0  38.0
    x7  r1  35.0
    x7  r2  40.0
    x7  r3  28.0
    x7  r4  38.0
    x7  r5  8.0
    x7  r6  24.0
    x7  r7  26.0
    x8  obj  14.0
    x8  r0  5.0
    x8  r1  37.0
    x8  r2  33.0
    x8  r3  7.0
    x8  r4  19.0
    x8  r5  4.0
    x8  r6  36.0
    x8  r7  23.0
    x9  obj  30.0
    x9  r0  39.0
    x9  r1  37.0
    x9  r2  18.0
    x9  r3  7.0
    x9  r4  8.0
    x9  r5  5.0
    x9  r6  17.0
    x9  r7  36.0
    x10  obj  38.0
    x10  r0  1.0
    x10  r1  7.0
    x10  r2  28.0
    x10  r3  39.0
    x10  r4  16.0
    x10  r5  31.0
    x10  r6  8.0
    x10  r7  27.0
    x11  obj  42.0
    x11  r0  31.0
    x11  r1  14.0
    x11  r2  16.0
    x11  r3  21.0
    x11  r4  3.0
    x11  r5  3.0
    x11  r6  30.0
    x11  r7  6.0
    x12  obj  36.0
    x12  r0  17.0
    x12  r1  37.0
    x12  r2  20.0
    x12  r3  22.0
    x12  r4  3.0
    x12  r5  6.0
    x12  r6  8.0
    x12  r7  25.0
    x13  obj  2.0
    x13  r0  36.0
    x13  r1  18.0
    x13  r2  28.0
    x13  r3  15.0
    x13  r4  33.0
    x13  r5  33.0
    x13  r6  34.0
    x13  r7  33.0
    x14  obj  31.0
    x14  r0  15.0
    x14  r1  19.0
    x14  r2  17.0
    x14  r3  29.0
    x14  r4  13.0
    x14  r5  33.0
    x14  r6  25.0
    x14  r7  16.0
    x15  obj  47.0
    x15  r0  13.0
    x15  r1  8.0
    x15  r2  34.0
    x15  r3  11.0
    x15  r4  28.0
    x15  r5  32.0
    x15  r6  7.0
    x15  r7  27.0
    x16  obj  5.0
    x16  r0  31.0
    x16  r1  5.0
    x16  r2  20.0
    x16  r3  6.0
    x16  r4  37.0
    x16  r5  21.0
    x16  r6  21.0
    x16  r7  11.0
    x17  obj  26.0
    x17  r0  35.0
    x17  r1  31.0
    x17  r2  36.0
    x17  r3  22.0
    x17  r4  4.0
    x17  r5  11.0
    x17  r6  37.0
    x17  r7  27.0
    x18  obj  47.0
    x18  r0  36.0
    x18  r1  31.0
    x18  r2  22.0
    x18  r3  14.0
    x18  r4  1.0
    x18  r5  21.0
    x18  r6  35.0
    x18  r7  37.0
    x19  obj  3.0
    x19  r0  31.0
    x19  r1  6.0
    x19  r2  1.0
    x19  r3  37.0
    x19  r4  31.0
    x19  r5  5.0
    x19  r6  7.0
    x19  r7  38.0
    x20  obj  30.0
    x20  r0  26.0
    x20  r1  23.0
    x20  r2  27.0
    x20  r3  29.0
    x20  r4  8.0
    x20  r5  23.0
    x20  r6  38.0
    x20  r7  34.0
    x21  obj  15.0
    x21  r0  10.0
    x21  r1  5.0
    x21  r2  38.0
    x21  r3  18.0
    x21  r4  11.0
    x21  r5  25.0
    x21  r6  1.0
    x21  r7  31.0
    x22  obj  16.0
    x22  r0  15.0
    x22  r1  27.0
    x22  r2  21.0
    x22  r3  15.0
    x22  r4  33.0
    x22  r5  25.0
    x22  r6  31.0
    x22  r7  10.0
    x23  obj  42.0
    x23  r0  10.0
    x23  r1  10.0
    x23  r2  2.0
    x23  r3  8.0
    x23  r4  20.0
    x23  r5  38.0
    x23  r6  10.0
    x23  r7  26.0
    x24  obj  46.0
    x24  r0  34.0
    x24  r1  2.0
    x24  r2  25.0
    x24  r3  3.0
    x24  r4  16.0
    x24  r5  20.0
    x24  r6  16.0
    x24  r7  10.0
    x25  obj  50.0
    x25  r0  25.0
    x25  r1  19.0
    x25  r2  40.0
    x25  r3  34.0
    x25  r4  2.0
    x25  r5  24.0
    x25  r6  25.0
    x25  r7  11.0
    x26  obj  44.0
    x26  r0  1.0
    x26  r1  28.0
    x26  r2  38.0
    x26  r3  13.0
    x26  r4  34.0
    x26  r5  17.0
    x26  r6  3.0
    x26  r7  7.0
    x27  obj  5.0
    x27  r0  5.0
    x27  r1  27.0
    x27  r2  9.0
    x27  r3  21.0
    x27  r4  35.0
    x27  r5  13.0
    x27  r6  34.0
    x27  r7  32.0
    x28  obj  14.0
    x28  r0  11.0
    x28  r1  8.0
    x28  r2  4.0
    x28  r3  37.0
    x28  r4  27.0
    x28  r5  22.0
    x28  r6  6.0
    x28  r7  31.0
    x29  obj  17.0
    x29  r0  38.0
    x29  r1  3.0
    x29  r2  22.0
    x29  r3  12.0
    x29  r4  4.0
    x29  r5  28.0
    x29  r6  37.0
    x29  r7  34.0
    x30  obj  16.0
    x30  r0  3.0
    x30  r1  39.0
    x30  r2  30.0
    x30  r3  18.0
    x30  r4  40.0
    x30  r5  8.0
    x30  r6  7.0
    x30  r7  29.0
    x31  obj  13.0
    x31  r0  20.0
    x31  r1  40.0
    x31  r2  23.0
    x31  r3  22.0
    x31  r4  8.0
    x31  r5  9.0
    x31  r6  25.0
    x31  r7  38.0
    x32  obj  50.0
    x32  r0  2.0
    x32  r1  3.0
    x32  r2  23.0
    x32  r3  6.0
    x32  r4  22.0
    x32  r5  36.0
    x32  r6  12.0
    x32  r7  12.0
    x33  obj  17.0
    x33  r0  18.0
    x33  r1  25.0
    x33  r2  39.0
    x33  r3  40.0
    x33  r4  9.0
    x33  r5  1.0
    x33  r6  2.0
    x33  r7  9.0
    x34  obj  9.0
    x34  r0  31.0
    x34  r1  38.0
    x34  r2  18.0
    x34  r3  23.0
    x34  r4  17.0
    x34  r5  25.0
    x34  r6  22.0
    x34  r7  18.0
    x35  obj  12.0
    x35  r0  39.0
    x35  r1  22.0
    x35  r2  32.0
    x35  r3  38.0
    x35  r4  35.0
    x35  r5  6.0
    x35  r6  8.0
    x35  r7  13.0
    x36  obj  40.0
    x36  r0  25.0
    x36  r1  36.0
    x36  r2  2.0
    x36  r3  9.0
    x36  r4  31.0
    x36  r5  37.0
    x36  r6  2.0
    x36  r7  10.0
    x37  obj  46.0
    x37  r0  28.0
    x37  r1  18.0
    x37  r2  38.0
    x37  r3  27.0
    x37  r4  4.0
    x37  r5  12.0
    x37  r6  8.0
    x37  r7  38.0
    x38  obj  44.0
    x38  r0  26.0
    x38  r1  33.0
    x38  r2  4.0
    x38  r3  19.0
    x38  r4  23.0
    x38  r5  3.0
    x38  r6  31.0
    x38  r7  33.0
    x39  obj  3.0
    x39  r0  37.0
    x39  r1  16.0
    x39  r2  2.0
    x39  r3  34.0
    x39  r4  15.0
    x39  r5  24.0
    x39  r6  19.0
    x39  r7  21.0
    x40  obj  17.0
    x40  r0  29.0
    x40  r1  3.0
    x40  r2  24.0
    x40  r3  18.0
    x40  r4  13.0
    x40  r5  30.0
    x40  r6  38.0
    x40  r7  15.0
    x41  obj  11.0
    x41  r0  9.0
    x41  r1  20.0
    x41  r2  17.0
    x41  r3  30.0
    x41  r4  8.0
    x41  r5  39.0
    x41  r6  20.0
    x41  r7  35.0
    x42  obj  3.0
    x42  r0  24.0
    x42  r1  1.0
    x42  r2  30.0
    x42  r3  23.0
    x42  r4  35.0
    x42  r5  35.0
    x42  r6  6.0
    x42  r7  19.0
    x43  obj  21.0
    x43  r0  7.0
    x43  r1  5.0
    x43  r2  20.0
    x43  r3  27.0
    x43  r4  8.0
    x43  r5  25.0
    x43  r6  3.0
    x43  r7  27.0
    x44  obj  12.0
    x44  r0  3.0
    x44  r1  7.0
    x44  r2  38.0
    x44  r3  19.0
    x44  r4  11.0
    x44  r5  3.0
    x44  r6  37.0
    x44  r7  39.0
    x45  obj  28.0
    x45  r0  9.0
    x45  r1  39.0
    x45  r2  39.0
    x45  r3  27.0
    x45  r4  16.0
    x45  r5  40.0
    x45  r6  33.0
    x45  r7  38.0
    x46  obj  6.0
    x46  r0  32.0
    x46  r1  35.0
    x46  r2  21.0
    x46  r3  37.0
    x46  r4  18.0
    x46  r5  28.0
    x46  r6  34.0
    x46  r7  38.0
    x47  obj  47.0
    x47  r0  14.0
    x47  r1  3.0
    x47  r2  12.0
    x47  r3  27.0
    x47  r4  9.0
    x47  r5  4.0
    x47  r6  16.0
    x47  r7  18.0
    x48  obj  6.0
    x48  r0  17.0
    x48  r1  13.0
    x48  r2  24.0
    x48  r3  3.0
    x48  r4  1.0
    x48  r5  24.0
    x48  r6  7.0
    x48  r7  14.0
    x49  obj  8.0
    x49  r0  28.0
    x49  r1  27.0
    x49  r2  12.0
    x49  r3  27.0
    x49  r4  32.0
    x49  r5  32.0
    x49  r6  36.0
    x49  r7  20.0
    x50  obj  6.0
    x50  r0  20.0
    x50  r1  19.0
    x50  r2  21.0
    x50  r3  10.0
    x50  r4  37.0
    x50  r5  21.0
    x50  r6  7.0
    x50  r7  2.0
    x51  obj  17.0
    x51  r0  27.0
    x51  r1  40.0
    x51  r2  24.0
    x51  r3  13.0
    x51  r4  26.0
    x51  r5  27.0
    x51  r6  36.0
    x51  r7  18.0
    x52  obj  19.0
    x52  r0  33.0
    x52  r1  17.0
    x52  r2  39.0
    x52  r3  1.0
    x52  r4  4.0
    x52  r5  27.0
    x52  r6  4.0
    x52  r7  31.0
    x53  obj  3.0
    x53  r0  25.0
    x53  r1  10.0
    x53  r2  17.0
    x53  r3  31.0
    x53  r4  18.0
    x53  r5  30.0
    x53  r6  36.0
    x53  r7  25.0
    x54  obj  23.0
    x54  r0  37.0
    x54  r1  3.0
    x54  r2  20.0
    x54  r3  40.0
    x54  r4  16.0
    x54  r5  2.0
    x54  r6  21.0
    x54  r7  13.0
    x55  obj  29.0
    x55  r0  23.0
    x55  r1  22.0
    x55  r2  25.0
    x55  r3  33.0
    x55  r4  18.0
    x55  r5  16.0
    x55  r6  37.0
    x55  r7  12.0
    x56  obj  38.0
    x56  r0  35.0
    x56  r1  21.0
    x56  r2  7.0
    x56  r3  28.0
    x56  r4  40.0
    x56  r5  14.0
    x56  r6  12.0
    x56  r7  37.0
    x57  obj  47.0
    x57  r0  38.0
    x57  r1  24.0
    x57  r2  2.0
    x57  r3  36.0
    x57  r4  34.0
    x57  r5  35.0
    x57  r6  5.0
    x57  r7  24.0
    x58  obj  44.0
    x58  r0  27.0
    x58  r1  9.0
    x58  r2  37.0
    x58  r3  15.0
    x58  r4  34.0
    x58  r5  18.0
    x58  r6  16.0
    x58  r7  16.0
    x59  obj  22.0
    x59  r0  38.0
    x59  r1  25.0
    x59  r2  9.0
    x59  r3  3.0
    x59  r4  28.0
    x59  r5  38.0
    x59  r6  12.0
    x59  r7  21.0
    M1  'MARKER'  'INTEND'
RHS
    rhs  obj  -2.5
    rhs  r0  700.0
    rhs  r1  700.0
    rhs  r2  700.0
    rhs  r3  700.0
    rhs  r4  700.0
    rhs  r5  700.0
    rhs  r6  700.0
    rhs  r7  700.0
    rhs  r8  4.0
BOUNDS
 LO bnd x0 0.0
 UP bnd x0 3.0
 LO bnd x1 0.0
 UP bnd x1 3.0
 LO bnd x2 0.0
 UP bnd x2 3.0
 LO bnd x3 0.0
 UP bnd x3 3.0
 LO bnd x4 0.0
 UP bnd x4 3.0
 LO bnd x5 0.0
 UP bnd x5 3.0
 LO bnd x6 0.0
 UP bnd x6 3.0
 LO bnd x7 0.0
 UP bnd x7 3.0
 LO bnd x8 0.0
 UP bnd x8 3.0
 LO bnd x9 0.0
 UP bnd x9 3.0
 LO bnd x10 0.0
 UP bnd x10 3.0
 LO bnd x11 0.0
 UP bnd x11 3.0
 LO bnd x12 0.0
 UP bnd x12 3.0
 LO bnd x13 0.0
 UP bnd x13 3.0
 LO bnd x14 0.0
 UP bnd x14 3.0
 LO bnd x15 0.0
 UP bnd x15 3.0
 LO bnd x16 0.0
 UP bnd x16 3.0
 LO bnd x17 0.0
 UP bnd x17 3.0
 LO bnd x18 0.0
 UP bnd x18 3.0
 LO bnd x19 0.0
 UP bnd x19 3.0
 LO bnd x20 0.0
 UP bnd x20 3.0
 LO bnd x21 0.0
 UP bnd x21 3.0
 LO bnd x22 0.0
 UP bnd x22 3.0
 LO bnd x23 0.0
 UP bnd x23 3.0
 LO bnd x24 0.0
 UP bnd x24 3.0
 LO bnd x25 0.0
 UP bnd x25 3.0
 LO bnd x26 0.0
 UP bnd x26 3.0
 LO bnd x27 0.0
 UP bnd x27 3.0
 LO bnd x28 0.0
 UP bnd x28 3.0
 LO bnd x29 0.0
 UP bnd x29 3.0
 LO bnd x30 0.0
 UP bnd x30 3.0
 LO bnd x31 0.0
 UP bnd x31 3.0
 LO bnd x32 0.0
 UP bnd x32 3.0
 LO bnd x33 0.0
 UP bnd x33 3.0
 LO bnd x34 0.0
 UP bnd x34 3.0
 LO bnd x35 0.0
 UP bnd x35 3.0
 LO bnd x36 0.0
 UP bnd x36 3.0
 LO bnd x37 0.0
 UP bnd x37 3.0
 LO bnd x38 0.0
 UP bnd x38 3.0
 LO bnd x39 0.0
 UP bnd x39 3.0
 LO bnd x40 0.0
 UP bnd x40 3.0
 LO bnd x41 0.0
 UP bnd x41 3.0
 LO bnd x42 0.0
 UP bnd x42 3.0
 LO bnd x43 0.0
 UP bnd x43 3.0
 LO bnd x44 0.0
 UP bnd x44 3.0
 LO bnd x45 0.0
 UP bnd x45 3.0
 LO bnd x46 0.0
 UP bnd x46 3.0
 LO bnd x47 0.0
 UP bnd x47 3.0
 LO bnd x48 0.0
 UP bnd x48 3.0
 LO bnd x49 0.0
 UP bnd x49 3.0
 LO bnd x50 0.0
 UP bnd x50 3.0
 LO bnd x51 0.0
 UP bnd x51 3.0
 LO bnd x52 0.0
 UP bnd x52 3.0
 LO bnd x53 0.0
 UP bnd x53 3.0
 LO bnd x54 0.0
 UP bnd x54 3.0
 LO bnd x55 0.0
 UP bnd x55 3.0
 LO bnd x56 0.0
 UP bnd x56 3.0
 LO bnd x57 0.0
 UP bnd x57 3.0
 LO bnd x58 0.0
 UP bnd x58 3.0
 LO bnd x59 0.0
 UP bnd x59 3.0
ENDATA
