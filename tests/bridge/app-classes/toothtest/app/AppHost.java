package toothtest.app;

// A host class that only an app's own class loader sees, as on Android, where a thread that
// native code attached sees the system class loader alone. It is kept off the class path.
public class AppHost {
    private static int calls = 0;

    public static String answer() {
        calls++;
        return "from the app, call " + calls;
    }
}
