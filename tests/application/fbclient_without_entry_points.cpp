// A client library that loads but offers only one of the entry points the program needs.
extern "C" int isc_attach_database()
{
    return 1;
}
