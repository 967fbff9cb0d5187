// The instructor station library. Its exported functions build on the SDK library.
